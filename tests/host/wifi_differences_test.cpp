// Differences: a phone holding a revision is sent only what changed since (or everything when that
// cannot be told), the owner publishes only what changed since its last publish, and the history
// behind both stays within its memory bound.
#include <gtest/gtest.h>

#include "wifi/etat/differences.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

struct Tenue {
  std::string lignee;
  std::uint64_t revision = 0;
};

class WifiDifferences : public ::testing::Test {
 protected:
  void SetUp() override {
    // `demarrer` returns the port the server listens on, and the token from `connexion` is reused
    // by `lire` and by the mutate requests of every test.
    port = serveur.demarrer(snapshotBureau());
    jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  }

  /** The snapshot read, from `depuis` when given. */
  Json lire(const std::optional<Tenue>& depuis = std::nullopt) {
    // Without `depuis` neither query parameter is sent, and the server answers with a whole
    // snapshot. With it, the revision and lineage the phone holds are both passed back.
    std::string cible = "/api/wifi/snapshot";
    if (depuis) cible += "?depuis=" + std::to_string(depuis->revision) + "&lignee=" + depuis->lignee;
    const auto r = requete(port, "GET", cible, std::nullopt, jeton);
    // EXPECT rather than ASSERT, so a non-200 answer is reported and its body is still parsed and
    // returned to the test.
    EXPECT_EQ(r.code, 200) << r.corps;
    return r.json();
  }

  // Reads the lineage and revision a response carries; an absent member gives "" or 0.
  static Tenue tenue(const Json& reponse) { return {reponse.value("lignee", ""), reponse.value("revision", std::uint64_t{0})}; }

  // Calls `majDifferenceWifi` on the runtime directly, as the owner's side does. `base` is the
  // publication id of the last publish, or "" for a first whole one. On failure a null Json comes
  // back, so later lookups yield null instead of throwing.
  Json publierDifference(const std::string& base, const Json& difference) {
    const auto r = majDifferenceWifi(serveur.runtime, base, difference.dump());
    EXPECT_TRUE(r.ok()) << r.erreur();
    return r.ok() ? Json::parse(r.valeur()) : Json();
  }

  std::uint64_t revision() {
    // The lock is taken because the server's threads read and change `etat` concurrently with the
    // test.
    std::lock_guard verrou(serveur.runtime.verrou);
    return serveur.runtime.etat.revision;
  }

  // Keeps only each record's id, in table order, so both content and order can be compared in one
  // line.
  static Json ids(const Json& fiches) {
    Json liste = Json::array();
    for (const Json& f : fiches) liste.push_back(f["id"]);
    return liste;
  }

  RuntimeTest serveur;
  std::uint16_t port = 0;
  std::string jeton;
};

}  // namespace

// The first read is whole and carries a 16-character lineage. After two publishes, a read from
// that holding must give only the changed tables, each changed record once with its latest value,
// and no `structure` or `compte`, since neither changed.
TEST_F(WifiDifferences, DepuisUneRevisionSeulementCeQuiAChange) {
  const Json complet = lire();
  EXPECT_EQ(complet["nature"], "complet");
  ASSERT_EQ(complet["lignee"].get<std::string>().size(), 16u);
  const Tenue avant = tenue(complet);

  Json snapshot = snapshotBureau();
  snapshot["tables"][kEcoutes].push_back({{"id", "e2"}, {"objet", "Bail"}});
  snapshot["tables"][kMediations] = Json::array({{{"id", "m1"}, {"objet", "Voisinage"}}});
  serveur.publier(snapshot);
  // Index 1 is the record `e2` pushed above, since the office snapshot's listening table starts
  // with `e1`.
  snapshot["tables"][kEcoutes][1]["objet"] = "Bail commercial";  // the same record changed twice
  serveur.publier(snapshot);

  const Json difference = lire(avant);
  EXPECT_EQ(difference["nature"], "difference");
  EXPECT_EQ(difference["lignee"], avant.lignee);
  // Each publish that changes something advances the revision by one, so two publishes give
  // `avant.revision + 2`.
  EXPECT_EQ(difference["revision"], avant.revision + 2);
  EXPECT_EQ(difference["tables"], (Json{{kEcoutes, Json::array({{{"id", "e2"}, {"objet", "Bail commercial"}}})},
                                        {kMediations, Json::array({{{"id", "m1"}, {"objet", "Voisinage"}}})}}));
  EXPECT_EQ(difference["supprimees"], Json::object());
  EXPECT_EQ(difference["tombstones"], Json::array());
  EXPECT_FALSE(difference.contains("structure"));
  EXPECT_FALSE(difference.contains("compte"));

  // From the revision between the two publishes: only the second change.
  const Json suite = lire(Tenue{avant.lignee, avant.revision + 1});
  // The mediation added by the first publish is already held at `avant.revision + 1`, so only
  // `e2`'s second change is left.
  EXPECT_EQ(suite["tables"], (Json{{kEcoutes, Json::array({{{"id", "e2"}, {"objet", "Bail commercial"}}})}}));
  // From the current revision: nothing.
  EXPECT_EQ(lire(tenue(difference))["tables"], Json::object());
}

// Each case must fall back to a whole snapshot: a lineage the server never issued, a revision
// ahead of the server's, an unparsable or negative `depuis`, one parameter missing, or none. The
// `e1` record and awa's account are checked because only a whole answer carries them.
TEST_F(WifiDifferences, RevisionInconnueTropRecenteOuIlliseeDonneTout) {
  const Tenue tenu = tenue(lire());
  const struct {
    const char* quoi;
    std::string requete;
  } cas[] = {
      {"autre histoire", "?depuis=" + std::to_string(tenu.revision) + "&lignee=0123456789abcdef"},
      {"révision à venir", "?depuis=" + std::to_string(tenu.revision + 5) + "&lignee=" + tenu.lignee},
      {"révision illisible", "?depuis=deux&lignee=" + tenu.lignee},
      {"révision négative", "?depuis=-1&lignee=" + tenu.lignee},
      {"sans histoire", "?depuis=" + std::to_string(tenu.revision)},
      {"sans révision", "?lignee=" + tenu.lignee},
      {"rien", ""},
  };
  for (const auto& c : cas) {
    const auto r = requete(port, "GET", "/api/wifi/snapshot" + c.requete, std::nullopt, jeton);
    ASSERT_EQ(r.code, 200) << c.quoi;
    EXPECT_EQ(r.json()["nature"], "complet") << c.quoi;
    EXPECT_EQ(r.json()["tables"][kEcoutes][0]["id"], "e1") << c.quoi;
    EXPECT_EQ(r.json()["compte"]["identifiant"], "awa") << c.quoi;
  }
}

TEST_F(WifiDifferences, ApresUnRedemarrageToutEstRenvoye) {
  serveur.definirCle();  // pending changes are kept across a restart once the owner's window gave the key
  const Tenue tenu = tenue(lire());
  // Enough changes saved for the next program's revision to pass the phone's.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate",
                      Json{{"op_uuid", "op-" + std::to_string(i)}, {"type", "upsert"}, {"table", kEcoutes},
                           {"record", {{"id", "n" + std::to_string(i)}}}},
                      jeton)
                  .code,
              200);
  }
  // A second runtime on the same folder reads the state file the first one wrote. The key is set
  // before `demarrer`, so the sealed pending changes can be opened.
  RuntimeTest relance;
  relance.utiliserDossier(serveur.dossier.chemin);
  relance.definirCle();
  const std::uint16_t autrePort = relance.demarrer(snapshotBureau());
  const auto r = requete(autrePort, "GET",
                         "/api/wifi/snapshot?depuis=" + std::to_string(tenu.revision) + "&lignee=" + tenu.lignee,
                         std::nullopt, jeton);
  ASSERT_EQ(r.code, 200) << r.corps;  // the session came back with the state file
  EXPECT_EQ(r.json()["nature"], "complet");
  // The restarted server has a new lineage, so the phone's revision cannot be compared. The answer
  // is whole even though its revision is at least the phone's.
  EXPECT_NE(r.json()["lignee"], tenu.lignee);
  EXPECT_GE(r.json()["revision"].get<std::uint64_t>(), tenu.revision);
  // The changes kept by the file are there, laid over the published registers.
  EXPECT_EQ(ids(r.json()["tables"][kEcoutes]), (Json{"e1", "n0", "n1", "n2"}));
  // And from there on, differences again.
  const Json suite = Json::parse(requete(autrePort, "GET",
                                         "/api/wifi/snapshot?depuis=" + r.json()["revision"].dump() + "&lignee=" +
                                             r.json()["lignee"].get<std::string>(),
                                         std::nullopt, jeton)
                                     .corps);
  // Once the phone holds the new lineage and revision, reads are differences again.
  EXPECT_EQ(suite["nature"], "difference");
}

TEST_F(WifiDifferences, UneRepublicationInchangeeNeBougeRien) {
  const Json complet = lire();
  const std::uint64_t avant = revision();
  // Republishing the same snapshot, by whole publish and then by a first difference publish with
  // base "", must leave the revision as it was. The difference publish reports that current
  // revision.
  serveur.publier(snapshotBureau());
  const Json reponse = publierDifference("", snapshotBureau());
  EXPECT_EQ(revision(), avant);
  EXPECT_EQ(reponse["revision"], avant);
  // A difference that holds the records as they are changes nothing either.
  publierDifference(reponse["publication"], Json{{"tables", snapshotBureau()["tables"]},
                                                 {"structure", snapshotBureau()["structure"]}});
  EXPECT_EQ(revision(), avant);
  // From the first holding, the answer is an empty difference at the unchanged revision.
  const Json difference = lire(tenue(complet));
  EXPECT_EQ(difference["tables"], Json::object());
  EXPECT_EQ(difference["revision"], avant);
}

TEST_F(WifiDifferences, SuppressionsEtTombstones) {
  // The deletion is made by the manager's session, so the tombstone names "Gerant" as the one who
  // deleted.
  const Tenue tenu = tenue(lire());
  // A colleague deletes the record: gone from the registers, and a tombstone.
  ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", Json{{"op_uuid", "op-d"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}},
                    connexion(port, "gerant", "pin-gest", "mdp-gest"))
                .code,
            200);
  const Json apresSuppression = lire(tenu);
  EXPECT_EQ(apresSuppression["supprimees"], (Json{{kEcoutes, Json::array({"e1"})}}));
  EXPECT_EQ(apresSuppression["tables"], Json::object());
  ASSERT_EQ(apresSuppression["tombstones"].size(), 1u);
  EXPECT_EQ(apresSuppression["tombstones"][0]["id"], "e1");
  EXPECT_EQ(apresSuppression["tombstones"][0]["deleted_by"], "Gerant");

  // Written again: back in the registers, its tombstone gone; a phone from before sees both steps.
  ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate",
                    Json{{"op_uuid", "op-r"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "e1"}, {"objet", "Repris"}}}},
                    jeton)
                .code,
            200);
  // A phone still at `tenu` sees both steps folded together. `e1` is listed as removed and also
  // sent back with its new value, and no tombstone is left.
  const Json apresRetour = lire(tenu);
  EXPECT_EQ(apresRetour["supprimees"], (Json{{kEcoutes, Json::array({"e1"})}}));
  EXPECT_EQ(ids(apresRetour["tables"][kEcoutes]), Json::array({"e1"}));
  EXPECT_EQ(apresRetour["tables"][kEcoutes][0]["objet"], "Repris");
  EXPECT_EQ(apresRetour["tombstones"], Json::array());
  // From the revision after the deletion, nothing was removed, but `tombstones_retirees` tells the
  // phone to drop the tombstone it was given.
  const Json depuisSuppression = lire(tenue(apresSuppression));
  EXPECT_EQ(depuisSuppression["supprimees"], Json::object());
  EXPECT_EQ(depuisSuppression["tombstones_retirees"], (Json::array({{{"table", kEcoutes}, {"id", "e1"}}})));

  // The owner's publish that leaves a record out removes it too.
  serveur.tirer();
  Json snapshot = snapshotBureau();
  snapshot["tables"][kEcoutes] = Json::array();
  snapshot["tombstones"] = Json::array({{{"table", kEcoutes}, {"id", "e1"}, {"deleted_at", "2026-01-01T00:00:00.000Z"}}});
  // Taken after the pull, so the difference below covers the publish alone.
  const Tenue avantPublication = tenue(lire());
  serveur.publier(snapshot);
  const Json publie = lire(avantPublication);
  // A record left out of a whole publish counts as removed, and the published tombstones are
  // passed through unchanged.
  EXPECT_EQ(publie["supprimees"], (Json{{kEcoutes, Json::array({"e1"})}}));
  EXPECT_EQ(publie["tombstones"], snapshot["tombstones"]);
}

TEST_F(WifiDifferences, IdentiteEtCompteQuandIlsChangent) {
  const Tenue tenu = tenue(lire());
  Json snapshot = snapshotBureau();
  snapshot["structure"]["nomOrganisme"] = "Clinique du port";
  serveur.publier(snapshot);
  const Json identite = lire(tenu);
  EXPECT_EQ(identite["structure"]["nomOrganisme"], "Clinique du port");
  // Only `structure` changed, so no account is sent.
  EXPECT_FALSE(identite.contains("compte"));

  // The account at index 2 is the signed-in user's, as its change shows up under `compte`. The PIN
  // hash is never sent to the phone.
  snapshot["comptes"][2]["nom_complet"] = "Awa Mabiala";
  serveur.publier(snapshot);
  const Json compte = lire(tenue(identite));
  EXPECT_EQ(compte["compte"]["nom_complet"], "Awa Mabiala");
  EXPECT_FALSE(compte["compte"].contains("pin_hash_hex"));
  EXPECT_FALSE(compte.contains("structure"));
}

TEST_F(WifiDifferences, DifferencePublieeParLeProprietaire) {
  // A first difference publish with base "" acts as a whole publish and returns the publication id
  // that later differences must name as their base.
  const Json premiere = publierDifference("", snapshotBureau());
  ASSERT_TRUE(premiere["ok"].get<bool>());
  const std::string publication = premiere["publication"];
  const Tenue tenu = tenue(lire());

  // Records replaced, added and removed; entries that are not records are skipped.
  const Json difference{
      {"tables", {{kEcoutes, Json::array({{{"id", "e1"}, {"objet", "Litige foncier (suite)"}, {"version_enregistrement", 5}},
                                          {{"id", "e2"}, {"objet", "Bail"}},
                                          {{"objet", "sans id"}},
                                          {{"id", ""}},
                                          "pas un objet"})},
                  {kMediations, "pas une liste"}}},
      {"supprimees", {{kOrientations, Json::array({"o-inconnue"})}}},
      {"comptes", "pas une liste"}};
  // `e1` is replaced and `e2` added. Entries with no id, an empty id or that are not objects are
  // skipped. A non-list table, the non-list `comptes` and the removal of an unknown id are
  // ignored, and the publish still succeeds at one revision more.
  const Json reponse = publierDifference(publication, difference);
  ASSERT_TRUE(reponse["ok"].get<bool>()) << reponse;
  EXPECT_EQ(reponse["revision"], tenu.revision + 1);
  const Json lu = lire(tenu);
  EXPECT_EQ(ids(lu["tables"][kEcoutes]), (Json{"e1", "e2"}));
  EXPECT_EQ(lu["tables"][kEcoutes][0]["objet"], "Litige foncier (suite)");
  EXPECT_EQ(lu["supprimees"], Json::object());
  EXPECT_EQ(ids(lire()["tables"][kEcoutes]), (Json{"e1", "e2"}));
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    // The account list keeps the snapshot's seven entries, and no mediation table is created from
    // the invalid value.
    EXPECT_EQ(serveur.runtime.etat.comptes.size(), 7u);
    EXPECT_FALSE(serveur.runtime.etat.tables.contains(kMediations));
  }

  // Of the ids to remove, only the string `e2` is taken; the number 3 is skipped.
  const Json retrait = publierDifference(reponse["publication"], Json{{"supprimees", {{kEcoutes, Json::array({"e2", 3})}}}});
  EXPECT_EQ(lire(tenue(lu))["supprimees"], (Json{{kEcoutes, Json::array({"e2"})}}));

  // A base that is not the last publish: a whole publish is asked for, and nothing changes.
  const std::uint64_t avant = revision();
  // Refused bases: an older publication, a foreign one, and the last publication with a character
  // appended, so the match must be exact. Each refusal asks for a whole publish, reports the
  // current revision, and leaves the records as they are.
  for (const std::string& base : {publication, std::string("autre:1"), retrait["publication"].get<std::string>() + "0"}) {
    const Json refus = publierDifference(base, Json{{"tables", {{kEcoutes, Json::array({{{"id", "e3"}}})}}}});
    EXPECT_EQ(refus, (Json{{"ok", false}, {"complet_requis", true}, {"revision", avant}})) << base;
  }
  EXPECT_EQ(ids(lire()["tables"][kEcoutes]), (Json{"e1"}));
  // So is one after a whole publish through the older command.
  serveur.publier(snapshotBureau());
  // A whole publish through `serveur.publier` also makes the last difference publication id stale.
  EXPECT_FALSE(publierDifference(retrait["publication"], Json::object())["ok"].get<bool>());

  // Text that does not parse is an error result, not a `complet_requis` refusal.
  const auto invalide = majDifferenceWifi(serveur.runtime, "", "{\"tables\": [");
  ASSERT_FALSE(invalide.ok());
  EXPECT_TRUE(invalide.erreur().starts_with("Différence JSON invalide : ")) << invalide.erreur();
}

TEST_F(WifiDifferences, CommandeDeLaTable) {
  // The same operation reached through the command table takes `base` and `differenceJson` as
  // arguments. A follow-up on the first publication advances the revision by one.
  const auto premiere = serveur.commande("maj_difference_wifi", {{"base", ""}, {"differenceJson", snapshotBureau().dump()}});
  ASSERT_TRUE(premiere.ok()) << premiere.erreur();
  const Json reponse = Json::parse(*premiere.valeur());
  const auto suite = serveur.commande("maj_difference_wifi",
                                      {{"base", reponse["publication"]},
                                       {"differenceJson", Json{{"tables", {{kEcoutes, Json::array({{{"id", "e9"}}})}}}}.dump()}});
  ASSERT_TRUE(suite.ok()) << suite.erreur();
  EXPECT_EQ(Json::parse(*suite.valeur())["revision"], reponse["revision"].get<std::uint64_t>() + 1);
}

TEST_F(WifiDifferences, UnChangementAccepteResteVisibleSurUneDifference) {
  const std::string publication = publierDifference("", snapshotBureau())["publication"];
  ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate",
                    Json{{"op_uuid", "op-a"}, {"type", "upsert"}, {"table", kEcoutes},
                         {"record", {{"id", "e1"}, {"objet", "Par Awa"}}}, {"base_version", 4}},
                    jeton)
                .code,
            200);
  // The owner, who has not pulled it yet, publishes its own older copy of the record.
  publierDifference(publication, Json{{"tables", {{kEcoutes, Json::array({{{"id", "e1"}, {"objet", "Ancien"}}})}}}});
  // The accepted upsert is still pending, so it stays laid over the owner's stale copy and the
  // read shows awa's value.
  EXPECT_EQ(lire()["tables"][kEcoutes][0]["objet"], "Par Awa");
}

TEST(WifiHistorique, BorneEnMemoire) {
  // The bound is in bytes. Noting 200 removals, each at its own revision, must drop the oldest to
  // stay within 1000 bytes, so some but not all are kept.
  HistoriqueRevisions historique(1000);
  for (std::uint64_t r = 1; r <= 200; ++r) historique.noterRetrait({"t", "fiche-" + std::to_string(r)}, r);
  EXPECT_LE(historique.octetsRetraits(), 1000u);
  EXPECT_GT(historique.retraitsRetenus(), 0u);
  EXPECT_LT(historique.retraitsRetenus(), 200u);
  // Revisions before the oldest removal kept can no longer be told from; later ones can.
  EXPECT_FALSE(historique.connaitDepuis(1));
  EXPECT_TRUE(historique.connaitDepuis(199));
  std::vector<std::string> recents;
  // Visits, oldest first, the removals noted at revisions after 198.
  historique.pourChaqueRetraitDepuis(198, [&](const CleElement& c) { recents.push_back(c.id); });
  EXPECT_EQ(recents, (std::vector<std::string>{"fiche-199", "fiche-200"}));
}

TEST_F(WifiDifferences, HistoireBorneeEtCompteeDansLeBudget) {
  // An office of 40,000 records removed at once: more removals than the history keeps.
  Json snapshot = snapshotBureau();
  Json& fiches = snapshot["tables"][kEcoutes];
  for (int i = 0; i < 40'000; ++i) fiches.push_back({{"id", "fiche-" + std::to_string(i)}});
  const std::string publication = publierDifference("", snapshot)["publication"];
  const Tenue tenu = tenue(lire());
  // Before any removal the runtime counts no memory, as there is no history yet.
  EXPECT_EQ(serveur.runtime.octetsEnMemoire.load(), 0u);

  Json retirees = Json::array();
  for (int i = 0; i < 40'000; ++i) retirees.push_back("fiche-" + std::to_string(i));
  publierDifference(publication, Json{{"supprimees", {{kEcoutes, retirees}}}});
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    const std::size_t octets = serveur.runtime.etat.octetsHistorique();
    EXPECT_GT(octets, 0u);
    // The whole history may take up to twice the removal bound, and the runtime's own count must
    // equal what the state reports.
    EXPECT_LE(octets, 2 * kOctetsRetraitsMax);
    EXPECT_EQ(serveur.runtime.octetsHistoriqueComptes, octets);
  }
  // Counted in the connections' budget, beside what they hold themselves (nothing now).
  EXPECT_TRUE(attendreConnexions(serveur.runtime, 0));
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    EXPECT_EQ(serveur.runtime.octetsEnMemoire.load(), serveur.runtime.etat.octetsHistorique());
  }
  // The phone's revision is older than what the history still tells: everything again.
  const Json r = lire(tenu);
  EXPECT_EQ(r["nature"], "complet");
  EXPECT_EQ(ids(r["tables"][kEcoutes]), (Json{"e1"}));
}
