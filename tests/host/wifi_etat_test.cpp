// The collaboration state: snapshot application, session rules with a controlled clock, state file merge.
#include <gtest/gtest.h>

#include "wifi/api/api_wifi.hpp"
#include "wifi/etat/etat_collaboration.hpp"
#include "wifi/etat/regles_session.hpp"

using namespace okavix::wifi;
using Json = nlohmann::json;

namespace {

// Fixed base instant in milliseconds. Every test passes times as offsets from it, so the session
// rules run on a controlled clock rather than the system one.
constexpr std::uint64_t T0 = 1'767'225'600'000;

// Builds a session with creation time T0 and the given last activity and expiry, both in ms; the
// other fields are fixed test values. The braced values are positional, so their order must follow
// Session's own field order.
Session session(const char* jeton, const char* compteId, std::uint64_t derniere, std::uint64_t expire,
                bool revoquee = false) {
  return {jeton, compteId, "awa", "Awa", "operateur", "Tél", T0, derniere, expire, revoquee};
}

/** A session as the state file holds it. */
Json enFichier(const Session& s) { return versJson(s); }

// Account c1 is active and sits at index 0; c2 is inactive. Tests rely on both facts, for example
// to expect revocations on c2's sessions.
EtatCollaboration etatAvecCompte() {
  EtatCollaboration etat;
  etat.comptes = Json::array({{{"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"pin_hash_hex", "p"}},
                              {{"id", "c2"}, {"identifiant", "moussa"}, {"actif", false}}});
  return etat;
}

// Turns a result into one comparable string, "accepté" on success and the error text otherwise, so
// the table cases can check acceptance and each refusal the same way.
std::string messageRefus(const okavix::Resultat<Json>& v) { return v ? "accepté" : v.erreur(); }

}  // namespace

// Revision starts at 1, which is why the first snapshot applied in a test leads to 2.
TEST(WifiEtat, ValeursInitiales) {
  const EtatCollaboration etat;
  EXPECT_EQ(etat.appNom, "OKAVIX");
  EXPECT_EQ(etat.appVersion, "1.2.0");
  EXPECT_EQ(etat.identifiantPaquet, "com.okavix.app");
  EXPECT_EQ(etat.ip, "127.0.0.1");
  EXPECT_EQ(etat.port, 47820);
  EXPECT_EQ(etat.revision, 1u);
  EXPECT_TRUE(etat.tables.is_object() && etat.tables.empty());
}

// Each applied snapshot raises the revision by one, here 1 to 2 and then 2 to 3. Keys the snapshot
// does not carry leave accounts and tables as they were.
TEST(WifiEtat, SnapshotPartielOuMalTypeNeChangeQueCeQuIlPorte) {
  EtatCollaboration etat = etatAvecCompte();
  etat.tables = {{"ecoutes", Json::array({{{"id", "x"}}})}};
  appliquerSnapshot(etat, {{"structure", {{"nomOrganisme", "ONG"}}}});
  EXPECT_EQ(etat.structure["nomOrganisme"], "ONG");
  EXPECT_EQ(etat.revision, 2u);
  EXPECT_EQ(etat.comptes.size(), 2u);
  EXPECT_EQ(etat.tables["ecoutes"].size(), 1u);

  // comptes as a string, tables as an array, app_nom as a number and structure as a string are all
  // ignored, so the earlier values stay. Only the well-typed identifiant_paquet is taken, and the
  // revision still rises.
  appliquerSnapshot(etat, {{"comptes", "pas une liste"}, {"tables", Json::array()}, {"app_nom", 3},
                           {"structure", "x"}, {"identifiant_paquet", "okavix-jurivex"}});
  EXPECT_EQ(etat.comptes.size(), 2u);
  EXPECT_EQ(etat.tables["ecoutes"].size(), 1u);
  EXPECT_EQ(etat.appNom, "OKAVIX");
  EXPECT_EQ(etat.structure["nomOrganisme"], "ONG");
  EXPECT_EQ(etat.identifiantPaquet, "okavix-jurivex");
  EXPECT_EQ(etat.revision, 3u);
}

TEST(WifiEtat, ComptesEtInvitationsRetenusTantQueNonTires) {
  EtatCollaboration etat = etatAvecCompte();
  // What the server changed since the last pull: awa's credentials at first access, invitation 1 used.
  etat.comptes[0]["pin_hash_hex"] = "nouveau";
  // These flags and maps mark server-side edits not yet pulled; while set, they take priority over
  // the owner's republished values.
  etat.comptesModifies = true;
  etat.identifiantsModifies["c1"] = {"sel-nouveau", "nouveau", "mdp-nouveau"};
  etat.invitations = Json::array({{{"code", "1"}, {"statut", "consommee"}}});
  etat.invitationsModifiees = true;
  etat.statutsInvitationsModifies["1"] = "consommee";
  const Json republie{{"comptes", Json::array({{{"id", "c1"}, {"identifiant", "awa"}, {"actif", true}, {"role", "operateur"},
                                                {"pin_hash_hex", "ancien"}, {"premier_acces", true}},
                                               {{"id", "c3"}, {"identifiant", "nouvelle"}, {"actif", true}}})},
                      {"invitations", Json::array({{{"code", "1"}, {"statut", "active"}}, {{"code", "2"}, {"statut", "active"}}})}};
  // After the merge, c1 keeps "nouveau" over the republished "ancien", and premier_acces becomes
  // false because its credentials were changed. New account c3 appears, and invitation 1 stays
  // consommee.
  appliquerSnapshot(etat, republie);
  EXPECT_EQ(etat.comptes[0]["pin_hash_hex"], "nouveau");
  EXPECT_EQ(etat.comptes[0]["premier_acces"], false);
  EXPECT_EQ(etat.comptes[1]["identifiant"], "nouvelle");  // an account the owner added is there at once
  EXPECT_EQ(etat.invitations[0]["statut"], "consommee");

  // The owner's own changes apply at once all the same: deactivation, role, cancellation.
  Json change = republie;
  change["comptes"][0]["actif"] = false;
  change["comptes"][0]["role"] = "lecteur";
  change["invitations"][0]["statut"] = "annulee";
  // Fields the server did not touch (actif, role, an annulee status) come from the owner even
  // while other edits are retained. The held pin hash survives alongside them.
  appliquerSnapshot(etat, change);
  EXPECT_EQ(etat.comptes[0]["actif"], false);
  EXPECT_EQ(etat.comptes[0]["role"], "lecteur");
  EXPECT_EQ(etat.comptes[0]["pin_hash_hex"], "nouveau");
  EXPECT_EQ(etat.invitations[0]["statut"], "annulee");

  // The pull carries the merged values: the new credentials with their salt, plus the owner's
  // latest actif and invitation status. Once the batch is confirmed, the retained edits stop
  // overriding, so the next snapshot restores "ancien" and "active", and a new pull has no
  // comptes_maj.
  const Json tire = tirerMutations(etat, T0);
  confirmerMutations(etat, tire["lot"]);
  EXPECT_EQ(tire["comptes_maj"][0]["pin_hash_hex"], "nouveau");
  EXPECT_EQ(tire["comptes_maj"][0]["sel_hex"], "sel-nouveau");
  EXPECT_EQ(tire["comptes_maj"][0]["actif"], false);  // never hands back a stale activation
  EXPECT_EQ(tire["invitations_maj"][0]["statut"], "annulee");
  appliquerSnapshot(etat, republie);  // pulled: the owner's values rule again
  EXPECT_EQ(etat.comptes[0]["pin_hash_hex"], "ancien");
  EXPECT_EQ(etat.invitations[0]["statut"], "active");
  EXPECT_TRUE(tirerMutations(etat, T0)["comptes_maj"].is_null());
}

// c3 is missing from the snapshot's account list and c2 is listed inactive, so the sessions of
// both are revoked. Only c1's session survives.
TEST(WifiEtat, CompteRetireOuDesactiveTermineSesSessions) {
  EtatCollaboration etat = etatAvecCompte();
  etat.comptes.push_back({{"id", "c3"}, {"actif", true}});
  etat.sessions = {session("a", "c1", T0, T0 + 1000), session("b", "c3", T0, T0 + 1000),
                   session("c", "c2", T0, T0 + 1000)};
  appliquerSnapshot(etat, {{"comptes", Json::array({{{"id", "c1"}, {"actif", true}}, {{"id", "c2"}, {"actif", false}}})}});
  EXPECT_FALSE(etat.sessions[0].revoquee);
  EXPECT_TRUE(etat.sessions[1].revoquee);  // account removed
  EXPECT_TRUE(etat.sessions[2].revoquee);  // account inactive
}

// Pending local mutations are replayed on top of the incoming tables. Upsert n1 is appended at the
// end, delete s1 removes that row, and upsert m1 replaces only the first row with that id. The
// upsert on "cassee" is skipped because that table is not a list.
TEST(WifiEtat, ChangementsEnAttenteRejouesSurLeNouveauSnapshot) {
  EtatCollaboration etat;
  using enum MutationEnAttente::Type;
  etat.mutationsEnAttente = {{"o1", Upsert, "ecoutes", {{"id", "n1"}, {"objet", "nouveau"}}, "", "awa"},
                             {"o2", Upsert, "mediations", {{"id", "m1"}, {"v", 2}}, "", "awa"},
                             {"o3", Delete, "ecoutes", Json(), "s1", "awa"},
                             {"o4", Upsert, "cassee", {{"id", "z"}}, "", "awa"}};
  appliquerSnapshot(etat, {{"tables",
                            {{"ecoutes", Json::array({{{"id", "s1"}}, {{"id", "e2"}}})},
                             {"mediations", Json::array({{{"id", "m1"}, {"v", 1}}, {{"id", "m1"}, {"v", 9}}})},
                             {"cassee", "pas une liste"}}}});
  EXPECT_EQ(etat.tables["ecoutes"], Json::array({{{"id", "e2"}}, {{"id", "n1"}, {"objet", "nouveau"}}}));
  EXPECT_EQ(etat.tables["mediations"][0]["v"], 2);  // first match replaced
  EXPECT_EQ(etat.tables["mediations"][1]["v"], 9);
  EXPECT_EQ(etat.tables["cassee"], "pas une liste");
  // Replay creates no table beyond those the snapshot brought.
  EXPECT_EQ(etat.tables.size(), 3u);
}

TEST(WifiEtat, VerificationDeSession) {
  struct Cas {
    const char* nom;
    Session session;
    std::uint64_t maintenant;
    std::string message;  // "accepté" when it passes
    bool revoqueeApres;
  };
  // The idle limit is inclusive. Idle for exactly 300000 ms passes; one millisecond more is
  // refused and the session is revoked.
  const std::uint64_t cinqMinutes = 300'000;
  // The activity-in-the-future case is accepted rather than refused. The unknown-account case (c9)
  // is refused without revoking, unlike the inactive-account case (c2).
  const Cas cas[] = {
      {"inactive depuis exactement 5 min", session("t", "c1", T0, T0 + 86'400'000), T0 + cinqMinutes, "accepté", false},
      {"inactive depuis 5 min + 1 ms", session("t", "c1", T0, T0 + 86'400'000), T0 + cinqMinutes + 1,
       "Session expirée après 5 minutes d'inactivité.", true},
      {"activité dans le futur", session("t", "c1", T0 + 50, T0 + 86'400'000), T0, "accepté", false},
      {"24 h dépassées", session("t", "c1", T0 + 86'400'000, T0 + 86'400'000), T0 + 86'400'001,
       "Session expirée (durée maximale de 24 heures atteinte).", true},
      {"déjà révoquée", session("t", "c1", T0, T0 + 86'400'000, true), T0, "Session révoquée par le Propriétaire.", true},
      {"compte inactif", session("t", "c2", T0, T0 + 86'400'000), T0, "Ce compte a été révoqué par le Propriétaire.",
       true},
      {"compte disparu", session("t", "c9", T0, T0 + 86'400'000), T0, "Compte collaborateur introuvable.", false},
  };
  // Each case starts from a fresh state, so one case's revocation or refreshed activity cannot
  // affect the next.
  for (const auto& c : cas) {
    EtatCollaboration etat = etatAvecCompte();
    etat.sessions = {c.session};
    const auto resultat = verifierSession(etat, "t", c.maintenant);
    EXPECT_EQ(messageRefus(resultat), c.message) << c.nom;
    EXPECT_EQ(etat.sessions[0].revoquee, c.revoqueeApres) << c.nom;
    // Acceptance refreshes last activity to the current time and returns the account, matched here
    // on identifiant.
    if (c.message == "accepté") {
      EXPECT_EQ(etat.sessions[0].derniereActiviteMs, c.maintenant) << c.nom;
      EXPECT_EQ(resultat.valeur()["identifiant"], etat.comptes[0]["identifiant"]) << c.nom;
    }
  }
  EtatCollaboration etat = etatAvecCompte();
  etat.sessions = {session("t", "c1", T0, T0 + 1000)};
  // Token matching is exact. An empty token gets its own message, and "u" and "tt" are unknown
  // even though the stored token is "t".
  EXPECT_EQ(messageRefus(verifierSession(etat, "", T0)), "Jeton de session manquant.");
  EXPECT_EQ(messageRefus(verifierSession(etat, "u", T0)), "Session inconnue ou expirée.");
  EXPECT_EQ(messageRefus(verifierSession(etat, "tt", T0)), "Session inconnue ou expirée.");
}

TEST(WifiEtat, SessionsActives) {
  EtatCollaboration etat = etatAvecCompte();
  // Checked at T0: a is live. b has been idle 300001 ms, over the limit. c is revoked. d expires
  // exactly at T0, so it counts as expired. e is idle exactly 300000 ms with one ms left and is
  // kept. The result keeps the input order.
  etat.sessions = {session("a", "c1", T0, T0 + 10'000'000), session("b", "c1", T0 - 300'001, T0 + 10'000'000),
                   session("c", "c1", T0, T0 + 10'000'000, true), session("d", "c1", T0, T0),
                   session("e", "c1", T0 - 300'000, T0 + 1)};
  const Json actives = sessionsActives(etat, T0);
  ASSERT_EQ(actives.size(), 2u);
  EXPECT_EQ(actives[0]["token"], "a");
  EXPECT_EQ(actives[1]["token"], "e");
}

// Revision becomes the larger value, 40 over 3. The applied-op list is replaced by the file's
// string entries only, so "ancien" and the number 7 are gone.
TEST(WifiEtat, FusionDuFichierEtat) {
  EtatCollaboration etat;
  etat.revision = 3;
  etat.sessions = {session("memoire", "c1", T0, T0 + 5000)};
  etat.appliedOpUuids = {"ancien"};
  const Json fichier{{"revision", 40},
                     {"applied_op_uuids", Json::array({"op1", 7, "op2"})},
                     {"sessions", Json::array({enFichier(session("vivante", "c1", T0 - 600'000, T0 + 1)),
                                               enFichier(session("finie", "c1", T0, T0 + 5000, true)),
                                               enFichier(session("expiree", "c1", T0, T0)), "pas un objet",
                                               {{"token", "sans-expiration"}}})}};
  // Only "vivante" survives. Revoked, expired (expiry equals now), non-object and expiry-less
  // entries are dropped, and the in-memory "memoire" session absent from the file is gone too.
  fusionnerFichierEtat(etat, fichier, T0);
  EXPECT_EQ(etat.revision, 40u);
  EXPECT_EQ(etat.appliedOpUuids, (std::vector<std::string>{"op1", "op2"}));
  ASSERT_EQ(etat.sessions.size(), 1u);  // idle time is not checked at load
  EXPECT_EQ(etat.sessions[0].token, "vivante");
  EXPECT_EQ(versJson(etat.sessions[0]), fichier["sessions"][0]);  // read back as it was written

  // A smaller revision, a negative one, and a sessions value that is not a list are all ignored,
  // leaving the state unchanged.
  fusionnerFichierEtat(etat, {{"revision", 2}}, T0);
  EXPECT_EQ(etat.revision, 40u);  // the larger one stays
  EXPECT_EQ(etat.sessions.size(), 1u);
  fusionnerFichierEtat(etat, {{"revision", -5}, {"sessions", "x"}}, T0);
  EXPECT_EQ(etat.revision, 40u);
  // Output starts with applied_op_uuids because the library's default JSON object keeps its keys
  // in sorted order.
  EXPECT_EQ(contenuFichierEtat(etat).substr(0, 30), R"({"applied_op_uuids":["op1","op)");
}

TEST(WifiEtat, RechargementGardeLActiviteConnueEnMemoire) {
  // Saved at sign-in; since then the collaborator has only read (activity renewed in memory, not saved),
  // and the owner has ended another session.
  const Json fichier{{"sessions", Json::array({enFichier(session("lecteur", "c1", T0, T0 + 86'400'000)),
                                               enFichier(session("fini", "c1", T0, T0 + 86'400'000))})}};
  EtatCollaboration etat = etatAvecCompte();
  etat.sessions = {session("lecteur", "c1", T0 + 600'000, T0 + 86'400'000),
                   session("fini", "c1", T0, T0 + 86'400'000, true)};
  // The in-memory last activity (T0+600000) wins over the file's T0, so at T0+700000 the idle time
  // is 100000 ms and the session passes. The in-memory revocation of "fini" also wins over the
  // file's live copy.
  fusionnerFichierEtat(etat, fichier, T0 + 700'000);
  ASSERT_EQ(etat.sessions.size(), 1u);
  EXPECT_EQ(etat.sessions[0].token, "lecteur");
  EXPECT_EQ(messageRefus(verifierSession(etat, "lecteur", T0 + 700'000)), "accepté");
}

TEST(WifiEtat, ChangementsNonTiresReprisAuPremierChargementSeulement) {
  EtatCollaboration etat = etatAvecCompte();
  etat.invitations = Json::array({{{"code", "1"}, {"statut", "active"}}, {{"code", "2"}, {"statut", "annulee"}}});
  appliquerSnapshot(etat, {{"tables", {{"ecoutes", Json::array({{{"id", "e1"}}})}}}});
  const Json fichier{
      {"mutations_en_attente",
       Json::array({{{"op_uuid", "a"}, {"type", "upsert"}, {"table", "ecoutes"}, {"record", {{"id", "n1"}}}, {"utilisateur", "awa"}},
                    {{"op_uuid", "b"}, {"type", "delete"}, {"table", "ecoutes"}, {"id", "e1"}, {"utilisateur", "awa"}},
                    {{"op_uuid", "c"}, {"type", "upsert"}, {"table", "ecoutes"}, {"record", "pas un objet"}},
                    {{"op_uuid", "d"}, {"type", "fusion"}, {"table", "ecoutes"}, {"id", "e1"}},
                    {{"type", "delete"}, {"table", "ecoutes"}, {"id", "e1"}},
                    "pas un objet"})},
      {"comptes_modifies", Json::array({{{"id", "c1"}, {"sel_hex", "s2"}, {"pin_hash_hex", "p2"}, {"mot_de_passe_hash_hex", "m2"}}})},
      {"invitations_modifiees", Json::array({{{"code", "1"}, {"statut", "reservee"}}, {{"code", "2"}, {"statut", "consommee"}}})}};
  // Only a and b are complete. c has a non-object record, d an unknown type, the next entry has no
  // op_uuid, and the last is not an object. The kept changes are replayed: n1 is appended and e1
  // deleted, and "a" is recorded as applied.
  fusionnerFichierEtat(etat, fichier, T0);
  ASSERT_EQ(etat.mutationsEnAttente.size(), 2u);  // the two complete changes
  EXPECT_EQ(etat.tables["ecoutes"], Json::array({{{"id", "n1"}}}));
  EXPECT_TRUE(operationDejaAppliquee(etat, "a"));
  // comptes_modifies applies its credentials to c1 and raises the modified flag. Invitation 1
  // takes the stored status, but invitation 2 stays annulee.
  EXPECT_EQ(etat.comptes[0]["pin_hash_hex"], "p2");
  EXPECT_TRUE(etat.comptesModifies);
  EXPECT_EQ(etat.invitations[0]["statut"], "reservee");
  EXPECT_EQ(etat.invitations[1]["statut"], "annulee");  // cancelled by the owner stays cancelled
  // Written back as they were until a key seals them (an older file's changes are numbered at load).
  const Json relu = Json::parse(contenuFichierEtat(etat));
  // The expected output is the two kept entries unchanged plus numero 1 and 2 in their order.
  Json numerotees = Json::array({fichier["mutations_en_attente"][0], fichier["mutations_en_attente"][1]});
  numerotees[0]["numero"] = 1;
  numerotees[1]["numero"] = 2;
  EXPECT_EQ(relu["mutations_en_attente"], numerotees);
  EXPECT_EQ(relu["comptes_modifies"], fichier["comptes_modifies"]);
  // With the sealed block given, nothing of them in clear.
  const Json scelle = Json::parse(contenuFichierEtat(etat, Json{{"v", 1}}));
  EXPECT_FALSE(scelle.contains("mutations_en_attente"));
  EXPECT_EQ(scelle["mutations_chiffrees"], (Json{{"v", 1}}));

  // Pulled and stored since: a later load of the (older) file brings nothing back.
  confirmerMutations(etat, tirerMutations(etat, T0)["lot"]);
  fusionnerFichierEtat(etat, fichier, T0);
  EXPECT_TRUE(etat.mutationsEnAttente.empty());
  EXPECT_FALSE(etat.comptesModifies);
}
