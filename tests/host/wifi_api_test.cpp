// The collaboration API over real sockets: every failure row, idempotence, conflicts, tombstones,
// first-access changes held against republished snapshots, session expiry, concurrent writers.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "wifi/api/api_wifi.hpp"
#include "wifi/etat/tables_modules.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

// Fixture for the HTTP API tests. It starts a RuntimeTest server on the office snapshot, signs
// five accounts in and keeps their session tokens by identifiant, so each test can act as any role
// over a real socket.
class WifiApi : public ::testing::Test {
 protected:
  // Runs before every test, so each test starts from a freshly started server with the same
  // published snapshot and five live sessions. Clock moves and revocations made in one test never
  // reach another.
  void SetUp() override {
    port = serveur.demarrer(snapshotBureau());
    // The owner signs in with an empty password hash because its account is checked on the PIN
    // alone, which the guessing test below relies on.
    jetons["proprio"] = connexion(port, "proprio", "pin-prop", "");
    jetons["gerant"] = connexion(port, "gerant", "pin-gest", "mdp-gest");
    jetons["awa"] = connexion(port, "awa", "pin-awa", "mdp-awa");
    jetons["lecteur1"] = connexion(port, "lecteur1", "pin-lect", "mdp-lect");
    // sansrole gets a working session. The failure table expects its writes to be refused with the
    // same read-only message as lecteur1.
    jetons["sansrole"] = connexion(port, "sansrole", "pin-sans", "mdp-sans");
  }

  // Sends one mutation as the named account. jetons[qui] inserts an empty token for a name that
  // never signed in, and the request then goes out without a session.
  ReponseTest muter(const std::string& qui, const Json& mutation) {
    return requete(port, "POST", "/api/wifi/mutate", mutation, jetons[qui]);
  }

  // Builds an upsert on kEcoutes. force is always sent and is false by default. base_version is
  // added only when given, so with nullopt the server sees no base version at all.
  static Json upsert(const std::string& op, const Json& record, std::optional<std::uint64_t> base = std::nullopt,
                     bool force = false) {
    Json m{{"op_uuid", op}, {"type", "upsert"}, {"table", kEcoutes}, {"record", record}, {"force", force}};
    if (base) m["base_version"] = *base;
    return m;
  }

  // Copies the tables under the runtime lock, so the copy is never taken halfway through a request
  // thread's change. Callers compare copies taken before and after requests.
  Json etatTables() {
    std::lock_guard verrou(serveur.runtime.verrou);
    return serveur.runtime.etat.tables;
  }

  // Owns the running server, its state and its adjustable clock serveur.maintenant. Tests advance
  // that clock instead of sleeping.
  RuntimeTest serveur;
  std::uint16_t port = 0;
  std::map<std::string, std::string> jetons;
};

}  // namespace

// Sends every refusal the API knows, one row at a time. It checks the status, the exact error text
// and ok false, then checks that nothing reached the tables or the owner's queue.
TEST_F(WifiApi, LignesDeLaTableDesEchecs) {
  struct Cas {
    const char* methode;
    std::string cible;
    std::optional<Json> corps;
    std::string qui;  // whose token ("" = none, "?" = unknown token)
    int code;
    std::string erreur;
  };
  // A well-formed upsert, so in the rows that use it only the token or the role can explain the
  // refusal.
  const Json mutationValide = upsert("op-x", {{"id", "e9"}});
  // None of these rows succeeds and each uses its own address, so their order does not matter. The
  // padded " 222222 " shows that codes are trimmed before the look-up.
  const Cas cas[] = {
      {"GET", "/api/wifi/salt?identifiant=parti", {}, "", 403, "Ce compte a été révoqué par le Propriétaire."},
      {"GET", "/api/wifi/salt?identifiant=inconnu", {}, "", 404,
       "Identifiant collaborateur introuvable sur l'appareil maître."},
      {"GET", "/api/wifi/salt", {}, "", 404, "Identifiant collaborateur introuvable sur l'appareil maître."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", "999999"}}, "", 404,
       "Code d'invitation introuvable sur l'appareil maître."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", " 222222 "}}, "", 400, "Cette invitation a déjà été utilisée."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", "333333"}}, "", 400, "Cette invitation a été annulée."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", "444444"}}, "", 400,
       "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", "555555"}}, "", 404, "Compte collaborateur associé introuvable."},
      {"POST", "/api/wifi/rejoindre", Json{{"code", "666666"}}, "", 403, "Ce compte collaborateur a été révoqué."},
      {"POST", "/api/wifi/login", Json{{"identifiant", "inconnu"}}, "", 401, "Identifiant introuvable sur l'appareil maître."},
      {"POST", "/api/wifi/login", Json{{"identifiant", "parti"}, {"pin_hash_hex", "pin-off"}}, "", 403,
       "Ce compte collaborateur a été révoqué par le Propriétaire."},
      {"POST", "/api/wifi/login", Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awb"}}, "", 401, "Code PIN incorrect."},
      {"POST", "/api/wifi/login", Json{{"identifiant", "awa"}, {"pin_hash_hex", ""}}, "", 401, "Code PIN incorrect."},
      {"POST", "/api/wifi/login", Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "x"}},
       "", 401, "Mot de passe incorrect."},
      {"POST", "/api/wifi/login",
       Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "pin-init"}, {"mot_de_passe_hash_hex", "mdp-init"},
            {"nouveau_sel_hex", "s"}, {"nouveau_pin_hash_hex", "p"}},
       "", 400,
       "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau "
       "PIN à 6 chiffres."},
      {"GET", "/api/wifi/snapshot", {}, "", 401, "Jeton de session manquant."},
      {"GET", "/api/wifi/snapshot", {}, "?", 401, "Session inconnue ou expirée."},
      {"POST", "/api/wifi/mutate", mutationValide, "", 401, "Jeton de session manquant."},
      {"POST", "/api/wifi/mutate", mutationValide, "lecteur1", 403, "Rôle Lecteur : accès strictement en lecture seule."},
      {"POST", "/api/wifi/mutate", mutationValide, "sansrole", 403, "Rôle Lecteur : accès strictement en lecture seule."},
      {"POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", kEcoutes}, {"op_uuid", "o"}, {"id", "e1"}}, "awa",
       403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"op_uuid", "o"}, {"record", {{"id", "a"}}}}, "awa", 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"table", kEcoutes}, {"op_uuid", 5}}, "awa", 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"POST", "/api/wifi/mutate", Json{{"type", "fusion"}, {"table", kEcoutes}, {"op_uuid", "o"}}, "awa", 400,
       "Type de mutation inconnu."},
      {"POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", kEcoutes}, {"op_uuid", "o"}}, "gerant", 400,
       "Identifiant à supprimer manquant."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"table", kEcoutes}, {"op_uuid", "o"}, {"record", "x"}},
       "awa", 400, "Enregistrement manquant."},
      {"POST", "/api/wifi/mutate",
       Json{{"type", "upsert"}, {"table", kEcoutes}, {"op_uuid", "o"}, {"record", {{"id", 12}}}}, "awa", 400,
       "Identifiant d'enregistrement manquant."},
  };
  const Json tablesAvant = etatTables();
  int appareil = 0;
  for (const auto& c : cas) {
    // "?" becomes sixty-four 'a' characters: a token of plausible shape that no session holds. The
    // server must therefore answer with the unknown-session error, not the missing-token one.
    const std::string jeton = c.qui == "?" ? std::string(64, 'a') : (c.qui.empty() ? "" : jetons[c.qui]);
    // Each row from its own device: failed sign-ins from one address are slowed down after a few.
    const std::string source = "127.0.3." + std::to_string(++appareil);
    const auto r = requete(port, c.methode, c.cible, c.corps, jeton, 5000, source.c_str());
    EXPECT_EQ(r.code, c.code) << c.cible << " " << (c.corps ? c.corps->dump() : "");
    EXPECT_EQ(r.json().value("erreur", "<aucune>"), c.erreur) << c.cible << " " << (c.corps ? c.corps->dump() : "");
    // value("ok", true) defaults to true, so a reply that leaves ok out fails here just like one
    // that says true.
    EXPECT_FALSE(r.json().value("ok", true)) << c.cible;
  }
  // Refused requests changed nothing but the expired invitation's status.
  EXPECT_EQ(etatTables(), tablesAvant);
  // Joining the expired invitation marked it expired, and that status is the only thing pulled. No
  // mutation and no account update was queued.
  const Json tire = serveur.tirer();
  EXPECT_TRUE(tire["mutations"].empty());
  EXPECT_TRUE(tire["comptes_maj"].is_null());
  EXPECT_EQ(tire["invitations_maj"][3]["statut"], "expiree");
}

// Successful salt look-ups and joins by invitation code, each checked against its exact reply.
TEST_F(WifiApi, SelEtInvitation) {
  // The second target adds an unrelated parameter, %20 and + for spaces, upper case and a second
  // identifiant. It must answer like the plain one, so the look-up decodes, trims, ignores case
  // and takes the first identifiant.
  for (const char* cible : {"/api/wifi/salt?identifiant=gerant", "/api/wifi/salt?x=1&identifiant=%20GERANT+&identifiant=z"}) {
    const auto r = requete(port, "GET", cible);
    ASSERT_EQ(r.code, 200) << cible;
    // The reply is compared as a whole object, so any extra field, such as a hash, fails the test.
    EXPECT_EQ(r.json(), (Json{{"ok", true}, {"sel_hex", "sel-c-gest"}, {"a_mot_de_passe", true}, {"premier_acces", false}}));
  }
  // A device_label may come with the join. The reply gives the account's identity, role,
  // first-access flag and salt, nothing more.
  const auto joint = requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "111111"}, {"device_label", "Tél"}});
  ASSERT_EQ(joint.code, 200) << joint.corps;
  EXPECT_EQ(joint.json(), (Json{{"ok", true}, {"identifiant", "nouveau"}, {"nom_complet", "Nom nouveau"},
                                {"role", "operateur"}, {"premier_acces", true}, {"a_mot_de_passe", true},
                                {"sel_hex", "sel-c-nouv"}}));
  // A reserved invitation can be joined again; one without expiry (0) never expires; identifiant matching.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "111111"}}).code, 200);
  // Moves the clock a hundred thousand seconds ahead. Invitation 777777 has an expiry of 0 and
  // must still be joinable.
  serveur.maintenant += 100'000'000;
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "777777"}}).json().value("identifiant", ""), "awa");
  // Joining does not consume an invitation: the pull reports it as reserved.
  EXPECT_EQ(serveur.tirer()["invitations_maj"][0]["statut"], "reservee");
}

// A first sign-in that sets new credentials. They must win over republished snapshots until the
// owner pulls them, and give way to the owner's values after that.
TEST_F(WifiApi, PremierAccesRetenuJusquAuTirage) {
  // The padded upper-case identifiant must match "nouveau". The 100-character device label is
  // later found cut to 80.
  const Json premier{{"identifiant", " NOUVEAU "},   {"pin_hash_hex", "pin-init"},   {"mot_de_passe_hash_hex", "mdp-init"},
                     {"code_invite", "111111"},     {"nouveau_sel_hex", kSelNeuf}, {"nouveau_pin_hash_hex", kPinNeuf},
                     {"nouveau_mdp_hash_hex", kMdpNeuf}, {"device_label", std::string(100, 'x')}};
  const auto r = requete(port, "POST", "/api/wifi/login", premier);
  ASSERT_EQ(r.code, 200) << r.corps;
  const Json reponse = r.json();
  // The reply already shows the account past its first access, and it returns neither the PIN hash
  // nor the salt.
  EXPECT_EQ(reponse["compte"]["premier_acces"], false);
  EXPECT_FALSE(reponse["compte"].contains("pin_hash_hex"));
  EXPECT_FALSE(reponse["compte"].contains("sel_hex"));
  EXPECT_EQ(reponse["structure"]["nomOrganisme"], "Clinique juridique du quartier");

  const auto seConnecter = [&](const char* pin, const char* mdp) {
    return requete(port, "POST", "/api/wifi/login",
                   Json{{"identifiant", "nouveau"}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}})
        .code;
  };
  serveur.publier(snapshotBureau());  // the owner republishes before pulling: the change holds
  // The held change is applied on top of the republished snapshot: the new credentials pass and
  // the starting ones get 401.
  EXPECT_EQ(seConnecter(kPinNeuf.c_str(), kMdpNeuf.c_str()), 200);
  EXPECT_EQ(seConnecter("pin-init", "mdp-init"), 401);

  // Pulling hands the new salt and PIN hash to the owner device, along with the consumed
  // invitation and the sessions.
  const Json tire = serveur.tirer();
  const Json& compte = tire["comptes_maj"][5];
  EXPECT_EQ(compte["pin_hash_hex"], kPinNeuf);
  EXPECT_EQ(compte["sel_hex"], kSelNeuf);
  EXPECT_EQ(tire["invitations_maj"][0]["statut"], "consommee");
  bool sessionVue = false;
  // Sessions from ordinary sign-ins carry the default label "Appareil collaborateur", so the one
  // with another label is this first access. Its label was cut to 80 characters, and its expiry is
  // 86,400,000 ms after kDebutHorloge because the clock has not moved.
  for (const Json& s : tire["sessions"]) {
    if (s["identifiant"] == "nouveau" && s["device_label"] != "Appareil collaborateur") {
      sessionVue = true;
      EXPECT_EQ(s["device_label"], std::string(80, 'x'));
      EXPECT_EQ(s["expire_le_ms"].get<std::uint64_t>(), kDebutHorloge + 86'400'000);
    }
  }
  EXPECT_TRUE(sessionVue);
  // Once pulled, nothing is held any more, so the republished starting credentials rule again.
  // They are accepted as valid, but the answer is 400 because the account is back at its first
  // access.
  serveur.publier(snapshotBureau());  // pulled: the owner's values rule again
  EXPECT_EQ(seConnecter("pin-init", "mdp-init"), 400);  // first access again
}

// Two sends of the same op_uuid apply once, even when they come from different accounts.
TEST_F(WifiApi, RejeuIdempotent) {
  const Json m = upsert("op-1", {{"id", "n1"}, {"objet", "Pension"}});
  const auto premiere = muter("awa", m);
  ASSERT_EQ(premiere.code, 200);
  const auto seconde = muter("gerant", m);
  EXPECT_EQ(seconde.code, 200);
  // The replay gets ok with idempotent and the first revision, but no record, so the client can
  // treat it as a success.
  EXPECT_EQ(seconde.json(), (Json{{"ok", true}, {"idempotent", true}, {"revision", premiere.json()["revision"]}}));
  const Json tire = serveur.tirer();
  ASSERT_EQ(tire["mutations"].size(), 1u);
  // The queued mutation keeps its first author, not the account that replayed it.
  EXPECT_EQ(tire["mutations"][0]["utilisateur"], "awa");
  EXPECT_TRUE(serveur.tirer()["mutations"].empty());  // never offered twice
}

// e1 is stored at version 4. A save based on version 3 is refused with the current record, and
// sending it again with force overwrites it.
TEST_F(WifiApi, ConflitPuisForcage) {
  const auto conflit = muter("awa", upsert("op-a", {{"id", "e1"}, {"objet", "Ma version"}}, 3));
  ASSERT_EQ(conflit.code, 409);
  const Json c = conflit.json();
  EXPECT_EQ(c["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
  // The 409 body carries conflict true and current, the stored record, so the client can show both
  // versions and offer a forced save.
  EXPECT_TRUE(c["conflict"].get<bool>());
  EXPECT_FALSE(c["ok"].get<bool>());
  EXPECT_EQ(c["current"], etatTables()[kEcoutes][0]);
  EXPECT_EQ(c["current"]["version_enregistrement"], 4);

  const auto force = muter("awa", upsert("op-b", {{"id", "e1"}, {"objet", "Ma version"}, {"est_formation", true}}, 3, true));
  ASSERT_EQ(force.code, 200) << force.corps;
  // Forced from base 3 over version 4, the record gets version 5, records its op_uuid and keeps
  // its creation instant. est_formation comes back false although true was sent.
  const Json record = force.json()["record"];
  EXPECT_EQ(record["version_enregistrement"], 5);
  EXPECT_EQ(record["op_uuid"], "op-b");
  EXPECT_EQ(record["cree_le"], "2025-12-01T10:00:00.000Z");  // creation instant kept
  EXPECT_EQ(record["modifie_le"], "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(record["est_formation"], false);

  // A new version is one past the larger of the base and the stored version. Base 9 over stored 5
  // gives 10; then no base over 10 gives 11.
  EXPECT_EQ(muter("awa", upsert("op-c", {{"id", "e1"}}, 9)).json()["record"]["version_enregistrement"], 10);
  EXPECT_EQ(muter("awa", upsert("op-d", {{"id", "e1"}})).json()["record"]["version_enregistrement"], 11);
  // A new record in kOrientations starts at version 1, whatever version and base it was sent with
  // (42 and 3 here).
  const auto nouveau = muter("awa", Json{{"op_uuid", "op-e"}, {"type", "upsert"}, {"table", kOrientations},
                                         {"record", {{"id", "o1"}, {"version_enregistrement", 42}}}, {"base_version", 3}});
  EXPECT_EQ(nouveau.json()["record"]["version_enregistrement"], 1);
  EXPECT_EQ(etatTables()[kOrientations].size(), 1u);
  // Four accepted saves are queued; the 409 was not.
  EXPECT_EQ(serveur.tirer()["mutations"].size(), 4u);
}

// A delete succeeds even for an id that does not exist, and each delete leaves a tombstone until
// the record is saved again.
TEST_F(WifiApi, SuppressionsEtTombstones) {
  const auto inconnu = muter("gerant", Json{{"op_uuid", "d1"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "absent"}});
  ASSERT_EQ(inconnu.code, 200);
  // Each accepted mutation advances the revision by one. The second delete is answered with
  // revision + 1, with no record and no idempotent flag.
  const std::uint64_t revision = inconnu.json()["revision"];
  const auto existant = muter("proprio", Json{{"op_uuid", "d2"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}});
  ASSERT_EQ(existant.code, 200);
  EXPECT_EQ(existant.json(), (Json{{"ok", true}, {"revision", revision + 1}}));
  EXPECT_TRUE(etatTables()[kEcoutes].empty());
  EXPECT_FALSE(etatTables().contains("autre"));
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    const Json& tombstones = serveur.runtime.etat.tombstones;
    // There are two tombstones, one per delete, and the first is for the absent id. deleted_by
    // holds "Gerant", not the identifiant.
    ASSERT_EQ(tombstones.size(), 2u);
    EXPECT_EQ(tombstones[0], (Json{{"table", kEcoutes}, {"id", "absent"}, {"deleted_at", "2026-01-01T00:00:00.000Z"},
                                   {"deleted_by", "Gerant"}}));
  }
  // Recreating the record makes it live again: its tombstone goes.
  ASSERT_EQ(muter("awa", upsert("u1", {{"id", "e1"}})).code, 200);
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    // Saving e1 again removed only e1's tombstone; the absent id's tombstone stays.
    ASSERT_EQ(serveur.runtime.etat.tombstones.size(), 1u);
    EXPECT_EQ(serveur.runtime.etat.tombstones[0]["id"], "absent");
  }
  const Json tire = serveur.tirer();
  ASSERT_EQ(tire["mutations"].size(), 3u);
  // A queued delete carries the fields sent, plus the author's name and a running numero that
  // starts at 1.
  EXPECT_EQ(tire["mutations"][0], (Json{{"op_uuid", "d1"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "absent"},
                                        {"utilisateur", "Gerant"}, {"numero", 1}}));
}

// A delete sent with a base_version goes through the same version check as an upsert.
TEST_F(WifiApi, SuppressionDUneVersionDepasseeEnConflit) {
  // e1 is at version 4. A deletion made from version 3 (offline, while the owner edited) must not
  // wipe the edit: 409 with the current record, as for an upsert, and nothing changes.
  const auto suppression = [](const char* op, std::optional<std::uint64_t> base, bool force = false) {
    Json m{{"op_uuid", op}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}, {"force", force}};
    if (base) m["base_version"] = *base;
    return m;
  };
  const auto perimee = muter("gerant", suppression("d-3", 3));
  ASSERT_EQ(perimee.code, 409) << perimee.corps;
  // The stale delete is refused: the record stays, and the body holds the current record to
  // compare against.
  EXPECT_EQ(perimee.json()["current"], etatTables()[kEcoutes][0]);
  EXPECT_EQ(perimee.json()["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
  EXPECT_EQ(etatTables()[kEcoutes].size(), 1u);
  EXPECT_TRUE(serveur.tirerSansConfirmer()["mutations"].empty());
  // Sent again after the choice (force), or from the current version: deleted once, queued once
  // with the version it was made from, and a resend of it changes nothing more.
  ASSERT_EQ(muter("gerant", suppression("d-4", 4)).code, 200);
  EXPECT_TRUE(etatTables()[kEcoutes].empty());
  // Version 4 was current, so the delete passed. The same op_uuid sent again is answered
  // idempotent.
  EXPECT_TRUE(muter("gerant", suppression("d-4", 4)).json().value("idempotent", false));
  // e1 is saved again, yet a third send of d-4 is still idempotent and does not delete the new
  // record. Replays are recognised by op_uuid, not by the record's state.
  ASSERT_EQ(muter("awa", upsert("u-5", {{"id", "e1"}, {"objet", "Revenue"}})).code, 200);
  EXPECT_TRUE(muter("gerant", suppression("d-4", 4)).json().value("idempotent", false));
  EXPECT_EQ(etatTables()[kEcoutes].size(), 1u);
  // force lets a delete based on version 1 through, although e1 is past that version.
  ASSERT_EQ(muter("gerant", suppression("d-force", 1, true)).code, 200);
  ASSERT_EQ(muter("awa", upsert("u-6", {{"id", "e1"}})).code, 200);
  ASSERT_EQ(muter("gerant", suppression("d-sans-version", std::nullopt)).code, 200);  // older phones
  const Json tire = serveur.tirer();
  // The queue holds d-4, u-5, d-force, u-6 and d-sans-version in that order. The first keeps the
  // base version it was made from; the last was sent without one and has none.
  ASSERT_EQ(tire["mutations"].size(), 5u);
  EXPECT_EQ(tire["mutations"][0]["base_version"], 4);
  EXPECT_FALSE(tire["mutations"][4].contains("base_version"));
}

// A send whose answer was lost must still be recognised as a replay after more than a thousand
// later operations and a month. It must not undo the later correction.
TEST_F(WifiApi, RenvoiReconnuQuelQueSoitLeNombreDOperationsPassees) {
  // A creation accepted while its answer was lost; the phone stays offline while the team makes
  // thousands of changes, and the owner pulls and stores them all.
  ASSERT_EQ(muter("awa", upsert("op-creation", {{"id", "n1"}, {"objet", "Premier texte"}})).code, 200);
  ASSERT_EQ(muter("gerant", upsert("op-suite", {{"id", "n1"}, {"objet", "Texte corrigé"}}, 1)).code, 200);
  // 1100 saves over 50 ids, with a pull after every hundredth save (i = 99, 199, …). This empties
  // the pending queue along the way, as the owner device would.
  for (int i = 0; i < 1100; ++i) {
    ASSERT_EQ(muter("gerant", upsert("op-" + std::to_string(i), {{"id", "r" + std::to_string(i % 50)}})).code, 200);
    if (i % 100 == 99) serveur.tirer();
  }
  serveur.tirer();
  // Thirty days in milliseconds. The sessions have long expired, so awa signs in again before
  // resending.
  serveur.maintenant += 30ull * 24 * 3600 * 1000;  // a month offline (sessions are signed in again)
  jetons["awa"] = connexion(port, "awa", "pin-awa", "mdp-awa");
  const auto renvoi = muter("awa", upsert("op-creation", {{"id", "n1"}, {"objet", "Premier texte"}}));
  EXPECT_TRUE(renvoi.json().value("idempotent", false)) << renvoi.corps;
  const Json ecoutes = etatTables()[kEcoutes];
  const auto n1 = std::find_if(ecoutes.begin(), ecoutes.end(), [](const Json& r) { return r["id"] == "n1"; });
  ASSERT_NE(n1, ecoutes.end());
  EXPECT_EQ((*n1)["objet"], "Texte corrigé");
  EXPECT_TRUE(serveur.tirerSansConfirmer()["mutations"].empty());
}

// Applied op_uuids are remembered up to kOperationsRetenuesMax ids and for
// kDureeRetenueOperationsMs. Each id keeps its own instant through the state file.
TEST(WifiApiEtat, OperationsRetenuesBornéesEnDureeEtEnNombre) {
  EtatCollaboration etat;
  constexpr std::uint64_t t0 = 1'000'000;
  // Ten more ids than the bound, all at one instant, so the ten oldest, op-0 to op-9, are dropped.
  // op-10 then leads, and the newest id is still known.
  for (std::size_t i = 0; i < kOperationsRetenuesMax + 10; ++i) retenirOperation(etat, "op-" + std::to_string(i), t0);
  EXPECT_EQ(etat.appliedOpUuids.size(), kOperationsRetenuesMax);
  EXPECT_EQ(etat.appliedOpUuids.front(), "op-10");
  EXPECT_TRUE(operationDejaAppliquee(etat, "op-" + std::to_string(kOperationsRetenuesMax)));
  // Past the period, the old ids go with the next one accepted.
  retenirOperation(etat, "tard", t0 + kDureeRetenueOperationsMs + 1);
  // "tard" was added one millisecond past the retention period after t0, so every older id went as
  // it was added. One id and one instant are left.
  EXPECT_EQ(etat.appliedOpUuids, std::vector<std::string>{"tard"});
  EXPECT_EQ(etat.appliedOpInstantsMs.size(), 1u);
  // Read back from a file with its instants; an older file without them counts from the load.
  fusionnerFichierEtat(etat, Json::parse(contenuFichierEtat(etat)), t0 + kDureeRetenueOperationsMs + 2);
  // Writing the state to file text and reading it back keeps each id's own instant, not the load
  // instant passed in.
  EXPECT_EQ(etat.appliedOpUuids, std::vector<std::string>{"tard"});
  EXPECT_EQ(etat.appliedOpInstantsMs, std::vector<std::uint64_t>{t0 + kDureeRetenueOperationsMs + 1});
  // The file has ids but no instants, so each id gets the load instant, 5, and its retention
  // counts from the load.
  fusionnerFichierEtat(etat, {{"applied_op_uuids", {"a", "b"}}}, 5);
  EXPECT_EQ(etat.appliedOpInstantsMs, (std::vector<std::uint64_t>{5, 5}));
}

TEST_F(WifiApi, ExpirationParInactivite) {
  const auto lire = [&] { return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]); };
  // Exactly 300,000 ms of inactivity is still accepted, so the limit is inclusive. This read also
  // renews activity.
  serveur.maintenant += 300'000;  // exactly 5 minutes: still accepted, and activity renewed
  const auto r = lire();
  ASSERT_EQ(r.code, 200);
  EXPECT_EQ(r.json()["compte"]["identifiant"], "awa");
  EXPECT_FALSE(r.json()["compte"].contains("mot_de_passe_hash_hex"));
  EXPECT_EQ(r.json()["tables"][kEcoutes][0]["id"], "e1");
  // 300,001 ms after the renewing read, one past the limit, the session has expired.
  serveur.maintenant += 300'001;
  EXPECT_EQ(lire().json()["erreur"], "Session expirée après 5 minutes d'inactivité.");
  // The expired session was removed, so the next read finds it ended and gets the revoked message
  // instead of the expiry one.
  EXPECT_EQ(lire().json()["erreur"], "Session révoquée par le Propriétaire.");  // ended for good
}

// Sessions end three ways: the collaborator's logout, the owner's revocation command, and a
// republished snapshot that deactivates the account.
TEST_F(WifiApi, DeconnexionRevocationEtDesactivation) {
  const std::string second = connexion(port, "awa", "pin-awa", "mdp-awa");
  const auto lire = [&](const std::string& jeton) {
    return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton);
  };
  // Logging out with an unknown token, or with none, still answers ok.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout", std::nullopt, std::string(64, 'f')).json(), (Json{{"ok", true}}));
  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout").json(), (Json{{"ok", true}}));

  // The revocation command succeeds with no value and ends only the named token, so the account's
  // second session goes on.
  const auto revocation = serveur.commande("revoquer_session_wifi", {{"token", jetons["awa"]}});
  ASSERT_TRUE(revocation.ok());
  ASSERT_FALSE(revocation.valeur().has_value());
  EXPECT_EQ(lire(jetons["awa"]).json()["erreur"], "Session révoquée par le Propriétaire.");
  EXPECT_EQ(lire(second).code, 200);  // the other device goes on

  // After logout the token reads as revoked, the same message the owner's revocation gives.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout", std::nullopt, jetons["gerant"]).code, 200);
  EXPECT_EQ(lire(jetons["gerant"]).json()["erreur"], "Session révoquée par le Propriétaire.");

  Json snapshot = snapshotBureau();
  snapshot["comptes"][2]["actif"] = false;  // the owner deactivates awa and publishes
  serveur.publier(snapshot);
  // Deactivating the account in the published snapshot ends its remaining session at the next
  // request. The owner's session is untouched.
  EXPECT_EQ(lire(second).json()["erreur"], "Session révoquée par le Propriétaire.");
  EXPECT_EQ(lire(jetons["proprio"]).code, 200);
}

// Ten rounds in which two threads save one record from the same base version at once. Exactly one
// must win.
TEST_F(WifiApi, DeuxEcrivainsSurLaMemeVersion) {
  // Two collaborators save the same record from the same base version at the same moment.
  for (int tour = 0; tour < 10; ++tour) {
    const std::string id = "commun-" + std::to_string(tour);
    ASSERT_EQ(muter("gerant", upsert("init-" + id, {{"id", id}})).code, 200);
    // The barrier releases both threads together, so their requests overlap as closely as the test
    // can make them.
    std::barrier depart(2);
    ReponseTest reponses[2];
    const std::string qui[2] = {"awa", "gerant"};
    std::thread ecrivains[2];
    for (int i = 0; i < 2; ++i) {
      // Each thread writes only its own slot of reponses. The join below happens before the slots
      // are read.
      ecrivains[i] = std::thread([&, i] {
        depart.arrive_and_wait();
        reponses[i] = muter(qui[i], upsert(id + "-op-" + std::to_string(i), {{"id", id}, {"par", qui[i]}}, 1));
      });
    }
    for (auto& e : ecrivains) e.join();
    const int gagnant = reponses[0].code == 200 ? 0 : 1;
    ASSERT_EQ(reponses[gagnant].code, 200);
    ASSERT_EQ(reponses[1 - gagnant].code, 409);
    // The loser's current record is exactly what the winner stored, at version 2, as if the
    // version check and the write were one step.
    EXPECT_EQ(reponses[1 - gagnant].json()["current"], reponses[gagnant].json()["record"]);
    EXPECT_EQ(reponses[gagnant].json()["record"]["version_enregistrement"], 2);
  }
}

// Calls apiMutate directly, without HTTP, on a bare state with one manager account and one session
// "t".
TEST(WifiApiEtat, BorneDesOperationsAppliquees) {
  EtatCollaboration etat;
  etat.comptes = Json::array({{{"id", "c"}, {"identifiant", "g"}, {"role", "gestionnaire"}, {"actif", true}}});
  etat.sessions = {{"t", "c", "g", "", "gestionnaire", "", 0, 0, 1'000'000, false}};
  int sauvegardes = 0;
  // The callback counts saves of the state: 1001 accepted mutations must cause exactly 1001 saves.
  ContexteApi contexte{etat, 10, [&] { ++sauvegardes; }};
  const auto upsert = [](int i) {
    return Json{{"op_uuid", "op-" + std::to_string(i)}, {"type", "upsert"}, {"table", kEcoutes},
                {"record", {{"id", std::to_string(i)}}}};
  };
  for (int i = 0; i < 1001; ++i) ASSERT_EQ(apiMutate(contexte, "t", upsert(i)).code, 200);
  EXPECT_EQ(sauvegardes, 1001);
  // Deletes are remembered the same way.
  for (int i = 0; i < 1500; ++i) {
    // 1500 deletes of the same absent id, each with its own op_uuid, are all accepted and all
    // remembered. That makes 2501 ids, the last being del-1499.
    const Json suppression{{"op_uuid", "del-" + std::to_string(i)}, {"type", "delete"}, {"table", kEcoutes}, {"id", "x"}};
    ASSERT_EQ(apiMutate(contexte, "t", suppression).code, 200);
  }
  ASSERT_EQ(etat.appliedOpUuids.size(), 2501u);
  EXPECT_EQ(etat.appliedOpUuids.back(), "del-1499");
  // A change sent again is not queued a second time.
  const auto rejeu = apiMutate(contexte, "t", upsert(0));
  // Replaying the first upsert after 2500 others is still recognised, and the pending queue stays
  // at 2501.
  EXPECT_TRUE(Json::parse(rejeu.corps).value("idempotent", false)) << rejeu.corps;
  EXPECT_EQ(etat.mutationsEnAttente.size(), 2501u);
  // A table entry that is not a list is refused without harm.
  etat.tables[kMediations] = "texte";
  // The table's value is text, not a list. The upsert gets 400 and the value is left as it was.
  const auto r = apiMutate(contexte, "t", {{"op_uuid", "z"}, {"type", "upsert"}, {"table", kMediations}, {"record", {{"id", "1"}}}});
  EXPECT_EQ(r.code, 400);
  EXPECT_EQ(etat.tables[kMediations], "texte");
}

// Every change shows in the next snapshot read, and pending changes still show over a republished
// snapshot.
TEST_F(WifiApi, LectureSuitChaqueChangementDesRegistres) {
  const auto tables = [&] {
    return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]).json()["tables"];
  };
  EXPECT_EQ(tables()[kEcoutes].size(), 1u);
  ASSERT_EQ(muter("awa", upsert("l1", {{"id", "n1"}})).code, 200);
  EXPECT_EQ(tables()[kEcoutes].size(), 2u);
  ASSERT_EQ(muter("gerant", Json{{"op_uuid", "l2"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}}).code, 200);
  const Json apres = tables();
  ASSERT_EQ(apres[kEcoutes].size(), 1u);
  EXPECT_EQ(apres[kEcoutes][0]["id"], "n1");
  Json snapshot = snapshotBureau();
  snapshot["tables"][kMediations] = Json::array({{{"id", "m1"}}});
  serveur.publier(snapshot);  // pending n1 replayed, pending delete of e1 keeps it out
  const Json republie = tables();
  EXPECT_EQ(republie[kMediations].size(), 1u);
  ASSERT_EQ(republie[kEcoutes].size(), 1u);
  EXPECT_EQ(republie[kEcoutes][0]["id"], "n1");
  const auto brut = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]);
  // The revision served to collaborators is the same one the owner device gets when it pulls.
  EXPECT_EQ(brut.json()["revision"], serveur.tirer()["revision"]);
  EXPECT_TRUE(brut.json()["ok"].get<bool>());
}

TEST_F(WifiApi, CorpsTropImbriqueNeFaitPasTomberLeServeur) {
  // A record nested a hundred thousand levels deep (200 kB) would overflow a connection thread's stack
  // when copied or serialised, taking the whole program down. Such a body is not a usable request.
  const std::size_t profondeur = 100'000;
  // One hundred thousand opening brackets, then as many closing ones, as the value of x: about 200
  // kB of body.
  const std::string corps = R"({"op_uuid":"profond","type":"upsert","table":")" + std::string(kEcoutes) +
                            R"(","record":{"id":"p1","x":)" + std::string(profondeur, '[') +
                            std::string(profondeur, ']') + "}}";
  // Sent as raw HTTP with the manager's token and an exact Content-Length. decouper then splits
  // the exchange into status and body.
  const std::string brut = "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + jetons["gerant"] +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) +
                           "\r\n\r\n" + corps;
  const auto r = decouper(echangeBrut(port, brut));
  EXPECT_EQ(r.code, 400);
  // The body is refused like any unusable mutation and nothing is queued. The info request below
  // shows the server still answering.
  EXPECT_EQ(r.json()["erreur"], "Paramètres de mutation incomplets (table/op_uuid).");
  EXPECT_TRUE(serveur.tirer()["mutations"].empty());
  // Ordinary nesting inside a record is kept as sent.
  const Json imbrique{{"id", "p2"}, {"pieces", Json::array({{{"nom", "acte"}, {"pages", Json::array({1, 2})}}})}};
  const auto accepte = muter("gerant", upsert("peu-profond", imbrique));
  ASSERT_EQ(accepte.code, 200) << accepte.corps;
  EXPECT_EQ(accepte.json()["record"]["pieces"], imbrique["pieces"]);
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
}

// corpsJson reads only a whole object no deeper than kProfondeurCorpsMax. For anything else it
// returns an empty value.
TEST(WifiApiEtat, ProfondeurMaximaleDUnCorps) {
  const auto imbrique = [](std::size_t niveaux) {  // niveaux levels in all, the outer object included
    return R"({"a":)" + std::string(niveaux - 1, '[') + std::string(niveaux - 1, ']') + "}";
  };
  // At the limit the object is read with its single key; one level more and it is refused.
  EXPECT_EQ(corpsJson(imbrique(kProfondeurCorpsMax)).size(), 1u);
  EXPECT_TRUE(corpsJson(imbrique(kProfondeurCorpsMax + 1)).empty());
  // A top-level array, a truncated object and text after a NUL byte are all refused.
  EXPECT_TRUE(corpsJson("[1]").empty());
  EXPECT_TRUE(corpsJson("{").empty());
  // A NUL byte ends the text for the parser: what follows must not be silently dropped.
  EXPECT_TRUE(corpsJson(std::string(R"({"a":1})") + '\0' + "]]").empty());
}

// imbricationDepasse counts depth on the raw bytes, skipping string contents and honouring
// escapes, and reports whether max is exceeded.
TEST(WifiApiEtat, ImbricationMesureeSurLesOctets) {
  struct Cas {
    std::string json;
    std::size_t max;
    bool depasse;
  };
  // Two traces. In the escaped-backslash case "\\" is a whole string, so the three brackets after
  // it count and exceed 3. In the stray-closings case the count stays at zero, so the {} reaches
  // only depth 1.
  const Cas cas[] = {
      {R"({"a":[[1]]})", 3, false},
      {R"({"a":[[1]]})", 2, true},
      {R"({"a":"[[[[[[", "b":{}})", 2, false},      // brackets inside a text do not count
      {R"({"a":"\"[[[", "b":[[]]})", 3, false},      // an escaped quote does not end the text
      {R"({"a":"\\", "b":[[[]]]})", 3, true},        // an escaped backslash does
      {R"([]]]]]]{})", 1, false},                    // stray closings never go below zero
      {"", 0, false},
  };
  for (const auto& c : cas) EXPECT_EQ(imbricationDepasse(c.json, c.max), c.depasse) << c.json;
}

TEST(WifiApiEtat, CorpsDeNombreuxObjetsLuEnTempsLineaire) {
  // {"a":[{},{},…]}: reading it with a depth callback made the parser's work grow with the square of
  // the number of objects (a quarter of a million took tens of seconds). Read once, it takes a few
  // milliseconds; the bound below is far from both.
  constexpr std::size_t kObjets = 350'000;
  // The text is built in one buffer with three bytes reserved per object, so building it stays
  // cheap next to the read being timed.
  std::string corps = R"({"a":[)";
  corps.reserve(kObjets * 3 + 16);
  for (std::size_t i = 0; i < kObjets; ++i) corps += i == 0 ? "{}" : ",{}";
  corps += "]}";
  const auto debut = std::chrono::steady_clock::now();
  const Json lu = corpsJson(corps);
  const auto duree = std::chrono::steady_clock::now() - debut;
  ASSERT_TRUE(lu.contains("a"));
  EXPECT_EQ(lu["a"].size(), kObjets);
  // Only the time around corpsJson is measured. 5 s is far above a linear read and far below the
  // quadratic case.
  EXPECT_LT(duree, std::chrono::seconds(5));
}

TEST_F(WifiApi, TablesHorsModulesRefusees) {
  // Accounts, the journal, or any other name: never stored, never queued for the owner device.
  for (const std::string table : {"comptes", "__proto__", "journal", "meta", "Permanences_ecoute_juridique", "ecoutes"}) {
    // Each name is refused for upsert with the unknown-table message, even when the record carries
    // a role field, and for delete with 400.
    const auto ajout = muter("gerant", Json{{"op_uuid", "u-" + table}, {"type", "upsert"}, {"table", table},
                                            {"record", {{"id", "x"}, {"role", "proprietaire"}}}});
    EXPECT_EQ(ajout.code, 400) << table;
    EXPECT_EQ(ajout.json().value("erreur", ""), "Table « " + table + " » inconnue de l'appareil maître.") << table;
    const auto retrait = muter("gerant", Json{{"op_uuid", "d-" + table}, {"type", "delete"}, {"table", table}, {"id", "x"}});
    EXPECT_EQ(retrait.code, 400) << table;
  }
  const Json tire = serveur.tirer();
  EXPECT_TRUE(tire["mutations"].empty());
  // The tables still have only their one key from the snapshot: no refused name was added.
  EXPECT_EQ(etatTables().size(), 1u);
  // The five module tables are the ones the front end's catalogue names.
  for (const char* table : {kEcoutes, kMediations, kOrientations, "campagnes_acces_droit", "fonds_aide_juridique"}) {
    Json m = upsert(std::string("ok-") + table, {{"id", "y"}});
    m["table"] = table;
    EXPECT_EQ(muter("gerant", m).code, 200) << table;
  }
}

// base_version is read from strings, floats and padded strings, and anything that is not a whole
// number a browser can count is treated as absent. The rows run in order, each accepted save
// raising e1's version.
TEST_F(WifiApi, VersionDeBaseEcriteAutrement) {
  // The stored record e1 is at version 4.
  struct Cas {
    Json base;
    int code;
    std::uint64_t versionApres;  // when accepted
  };
  // Trace: "3", 3.0 and " 3 " are read as 3, below stored 4, so 409. "4" gives 5, 6.0 over 5 gives
  // 7, and "9" over 7 gives 10. With no usable base, each later save adds one, giving 11 to 14.
  const Cas cas[] = {
      {"3", 409, 0},         {3.0, 409, 0},         {" 3 ", 409, 0},
      {"4", 200, 5},         {6.0, 200, 7},         {"9", 200, 10},
      {"abc", 200, 11},      {-2, 200, 12},         {2.5, 200, 13},  // not a whole number: no base version
      {"18446744073709551615", 200, 14},                             // past what a browser counts: none
  };
  int numero = 0;
  for (const auto& c : cas) {
    Json m = upsert("vb-" + std::to_string(++numero), {{"id", "e1"}});
    m["base_version"] = c.base;
    const auto r = muter("awa", m);
    // ASSERT stops at the first wrong status, because every later expected version depends on the
    // earlier saves.
    ASSERT_EQ(r.code, c.code) << c.base.dump();
    if (c.code == 200) {
      EXPECT_EQ(r.json()["record"]["version_enregistrement"], c.versionApres) << c.base.dump();
    }
  }
}

// A deactivation, a role change and a removal published by the owner take effect at once, even
// while a first-access change is held.
TEST_F(WifiApi, DesactivationImmediateMalgreUnPremierAccesEnAttente) {
  // A collaborator's first access is waiting to be pulled by the owner device...
  const Json premier{{"identifiant", "nouveau"},  {"pin_hash_hex", "pin-init"},   {"mot_de_passe_hash_hex", "mdp-init"},
                     {"nouveau_sel_hex", kSelNeuf}, {"nouveau_pin_hash_hex", kPinNeuf}, {"nouveau_mdp_hash_hex", kMdpNeuf}};
  ASSERT_EQ(requete(port, "POST", "/api/wifi/login", premier).code, 200);
  // ...when the owner deactivates awa, makes the manager a reader, removes lecteur1, and publishes.
  Json snapshot = snapshotBureau();
  snapshot["comptes"][1]["role"] = "lecteur";
  snapshot["comptes"][2]["actif"] = false;
  snapshot["comptes"].erase(3);
  serveur.publier(snapshot);

  const auto lire = [&](const std::string& qui) {
    return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons[qui]).json().value("erreur", "");
  };
  // The deactivated and the removed accounts lose their sessions. The demoted manager keeps its
  // session but is refused writes as a reader.
  EXPECT_EQ(lire("awa"), "Session révoquée par le Propriétaire.");
  EXPECT_EQ(lire("lecteur1"), "Session révoquée par le Propriétaire.");
  EXPECT_EQ(muter("awa", upsert("apres-desactivation", {{"id", "z"}})).code, 401);
  EXPECT_EQ(muter("gerant", upsert("gerant-lecteur", {{"id", "z"}})).json().value("erreur", ""),
            "Rôle Lecteur : accès strictement en lecture seule.");
  const auto reconnexion = requete(port, "POST", "/api/wifi/login",
                                   Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}});
  // The deactivated account gets 403 at sign-in; the removed one gets 401, as an unknown
  // identifiant.
  EXPECT_EQ(reconnexion.code, 403);
  EXPECT_EQ(requete(port, "POST", "/api/wifi/login", Json{{"identifiant", "lecteur1"}, {"pin_hash_hex", "pin-lect"}}).code, 401);
  // The first-access change is still held until the owner pulls it.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/login",
                    Json{{"identifiant", "nouveau"}, {"pin_hash_hex", kPinNeuf}, {"mot_de_passe_hash_hex", kMdpNeuf}})
                .code,
            200);
  // The pulled account list carries both the owner's deactivation and the held new PIN hash.
  const Json comptes = serveur.tirer()["comptes_maj"];
  ASSERT_EQ(comptes.size(), 6u);
  EXPECT_EQ(comptes[2]["actif"], false);
  EXPECT_EQ(comptes[4]["pin_hash_hex"], kPinNeuf);
}

TEST_F(WifiApi, PremierAccesAvecEmpreintesMalFormeesRefuse) {
  // A 32-digit salt and two 64-digit digests, lower-case hexadecimal: anything else would become the
  // account's credentials and lock its owner out.
  struct Cas {
    std::string sel, pin, mdp;
  };
  // Each row breaks one rule. They are: a short salt; an upper-case salt; a PIN hash one short,
  // one long, or in upper case; a password hash with a non-hex 'g'; and plain text.
  const Cas cas[] = {
      {"123456", kPinNeuf, kMdpNeuf},
      {std::string(32, 'A'), kPinNeuf, kMdpNeuf},
      {kSelNeuf, std::string(63, 'b'), kMdpNeuf},
      {kSelNeuf, std::string(65, 'b'), kMdpNeuf},
      {kSelNeuf, std::string(64, 'B'), kMdpNeuf},
      {kSelNeuf, kPinNeuf, std::string(63, 'c') + "g"},
      {kSelNeuf, kPinNeuf, "motdepasse"},
  };
  const auto essayer = [&](const Cas& c, const std::string& source) {
    return requete(port, "POST", "/api/wifi/login",
                   Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "pin-init"}, {"mot_de_passe_hash_hex", "mdp-init"},
                        {"nouveau_sel_hex", c.sel}, {"nouveau_pin_hash_hex", c.pin}, {"nouveau_mdp_hash_hex", c.mdp}},
                   {}, 5000, source.c_str());
  };
  int appareil = 0;
  for (const auto& c : cas) {
    // Each row comes from its own address, so no address is ever made to wait and every answer is
    // the validation one.
    const auto r = essayer(c, "127.0.4." + std::to_string(++appareil));
    EXPECT_EQ(r.code, 400) << c.sel << " " << c.pin << " " << c.mdp;
    EXPECT_EQ(r.json().value("erreur", ""),
              "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre "
              "nouveau PIN à 6 chiffres.");
  }
  // No refused row queued an account change. The well-formed set, sent from a fresh address, is
  // then accepted.
  EXPECT_TRUE(serveur.tirer()["comptes_maj"].is_null());  // nothing was stored
  EXPECT_EQ(essayer({kSelNeuf, kPinNeuf, kMdpNeuf}, "127.0.4.200").code, 200);
}

TEST_F(WifiApi, DevinerUnPinOuUnCodeEstRalenti) {
  const auto seConnecter = [&](const char* qui, const char* pin, const char* mdp, const std::string& source) {
    return requete(port, "POST", "/api/wifi/login",
                   Json{{"identifiant", qui}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}}, {}, 5000,
                   source.c_str());
  };
  // Returns the wait message only for a 429, so a wrong status shows up as an empty string in the
  // comparison.
  const auto attendre = [](const ReponseTest& r) { return r.code == 429 ? r.json().value("erreur", "") : ""; };

  // Two mistakes, then the right PIN: signed in at once.
  EXPECT_EQ(seConnecter("awa", "pin-faux", "mdp-awa", "127.0.5.1").code, 401);
  EXPECT_EQ(seConnecter("awa", "pin-faux", "mdp-awa", "127.0.5.1").code, 401);
  // Two failures stay below five, so the right PIN is not delayed.
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.5.1").code, 200);

  // One device guessing the owner's PIN (no password): five answers, then every attempt waits, the
  // right PIN included, and each wait is twice the one before.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seConnecter("proprio", "000000", "", "127.0.5.2").code, 401) << i;
  // The sixth attempt from that address waits one second, even with the right PIN.
  EXPECT_EQ(attendre(seConnecter("proprio", "pin-prop", "", "127.0.5.2")), "Trop de tentatives. Réessayez dans 1 seconde.");
  // Once the second has passed, one more guess is judged, and after it the wait doubles to two
  // seconds.
  serveur.maintenant += 1000;
  EXPECT_EQ(seConnecter("proprio", "000001", "", "127.0.5.2").code, 401);
  EXPECT_EQ(attendre(seConnecter("proprio", "pin-prop", "", "127.0.5.2")), "Trop de tentatives. Réessayez dans 2 secondes.");
  serveur.maintenant += 2000;
  EXPECT_EQ(seConnecter("proprio", "pin-prop", "", "127.0.5.2").code, 200);  // the wait over, the right PIN passes

  // Many devices against one account: the account's own count slows them all.
  for (int i = 0; i < 5; ++i) {
    // Five addresses fail once each. No address is near its limit, but the account now has five
    // failures.
    EXPECT_EQ(seConnecter("gerant", "000000", "mdp-gest", "127.0.6." + std::to_string(i + 1)).code, 401) << i;
  }
  // A sixth address waits even with the right PIN, because the account's count applies to every
  // address. Another account signs in from that same address.
  EXPECT_EQ(seConnecter("gerant", "pin-gest", "mdp-gest", "127.0.6.50").code, 429);
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.6.50").code, 200);  // other accounts unaffected

  // One device trying identifiants: its own count.
  for (int i = 0; i < 5; ++i) {
    // Five unknown identifiants are five failures of this address, so even a valid sign-in to
    // another account from it waits.
    EXPECT_EQ(seConnecter(("inconnu" + std::to_string(i)).c_str(), "0", "", "127.0.5.3").code, 401) << i;
  }
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.5.3").code, 429);

  // Invitation codes: five wrong codes from one device, then even a valid code waits there, while
  // another device joins at once.
  const auto joindre = [&](const char* code, const char* source) {
    return requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", code}}, {}, 5000, source);
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(joindre(("90000" + std::to_string(i)).c_str(), "127.0.7.1").code, 404) << i;
  EXPECT_EQ(attendre(joindre("111111", "127.0.7.1")), "Trop de tentatives. Réessayez dans 1 seconde.");
  EXPECT_EQ(joindre("111111", "127.0.7.2").code, 200);
}

// Every table named in module1.ts to module5.ts must be in kTablesModules, and kTablesModules must
// hold no other.
TEST(WifiApiEtat, TablesDesModulesCommeLeCatalogue) {
  // The front end's module catalogue names the tables; the server's list must say the same.
  const auto modules = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "frontend" / "config" / "modules";
  // Captures the quoted value after "table:" at the start of a line; leading spaces are allowed.
  const std::regex ligneTable(R"re(^\s*table:\s*"([^"]+)")re");
  std::set<std::string> catalogue;
  for (int numero = 1; numero <= 5; ++numero) {
    std::ifstream source(modules / ("module" + std::to_string(numero) + ".ts"));
    ASSERT_TRUE(source) << numero;
    for (std::string ligne; std::getline(source, ligne);) {
      if (std::smatch m; std::regex_search(ligne, m, ligneTable)) catalogue.insert(m[1]);
    }
  }
  // Compared as sets, so order and repeated names do not matter.
  EXPECT_EQ(catalogue, std::set<std::string>(kTablesModules.begin(), kTablesModules.end()));
}
