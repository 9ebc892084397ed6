// The collaboration API over real sockets: every failure row, idempotence, conflicts, tombstones,
// first-access changes held against republished snapshots, session expiry, concurrent writers.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "wifi/api_wifi.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

class WifiApi : public ::testing::Test {
 protected:
  void SetUp() override {
    port = serveur.demarrer(snapshotBureau());
    jetons["proprio"] = connexion(port, "proprio", "pin-prop", "");
    jetons["gerant"] = connexion(port, "gerant", "pin-gest", "mdp-gest");
    jetons["awa"] = connexion(port, "awa", "pin-awa", "mdp-awa");
    jetons["lecteur1"] = connexion(port, "lecteur1", "pin-lect", "mdp-lect");
    jetons["sansrole"] = connexion(port, "sansrole", "pin-sans", "mdp-sans");
  }

  ReponseTest muter(const std::string& qui, const Json& mutation) {
    return requete(port, "POST", "/api/wifi/mutate", mutation, jetons[qui]);
  }

  static Json upsert(const std::string& op, const Json& record, std::optional<std::uint64_t> base = std::nullopt,
                     bool force = false) {
    Json m{{"op_uuid", op}, {"type", "upsert"}, {"table", "ecoutes"}, {"record", record}, {"force", force}};
    if (base) m["base_version"] = *base;
    return m;
  }

  Json etatTables() {
    std::lock_guard verrou(serveur.runtime.verrou);
    return serveur.runtime.etat.tables;
  }

  RuntimeTest serveur;
  std::uint16_t port = 0;
  std::map<std::string, std::string> jetons;
};

}  // namespace

TEST_F(WifiApi, LignesDeLaTableDesEchecs) {
  struct Cas {
    const char* methode;
    std::string cible;
    std::optional<Json> corps;
    std::string qui;  // whose token ("" = none, "?" = unknown token)
    int code;
    std::string erreur;
  };
  const Json mutationValide = upsert("op-x", {{"id", "e9"}});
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
      {"POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", "ecoutes"}, {"op_uuid", "o"}, {"id", "e1"}}, "awa",
       403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"op_uuid", "o"}, {"record", {{"id", "a"}}}}, "awa", 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"table", "ecoutes"}, {"op_uuid", 5}}, "awa", 400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"POST", "/api/wifi/mutate", Json{{"type", "fusion"}, {"table", "ecoutes"}, {"op_uuid", "o"}}, "awa", 400,
       "Type de mutation inconnu."},
      {"POST", "/api/wifi/mutate", Json{{"type", "delete"}, {"table", "ecoutes"}, {"op_uuid", "o"}}, "gerant", 400,
       "Identifiant à supprimer manquant."},
      {"POST", "/api/wifi/mutate", Json{{"type", "upsert"}, {"table", "ecoutes"}, {"op_uuid", "o"}, {"record", "x"}},
       "awa", 400, "Enregistrement manquant."},
      {"POST", "/api/wifi/mutate",
       Json{{"type", "upsert"}, {"table", "ecoutes"}, {"op_uuid", "o"}, {"record", {{"id", 12}}}}, "awa", 400,
       "Identifiant d'enregistrement manquant."},
  };
  const Json tablesAvant = etatTables();
  for (const auto& c : cas) {
    const std::string jeton = c.qui == "?" ? std::string(64, 'a') : (c.qui.empty() ? "" : jetons[c.qui]);
    const auto r = requete(port, c.methode, c.cible, c.corps, jeton);
    EXPECT_EQ(r.code, c.code) << c.cible << " " << (c.corps ? c.corps->dump() : "");
    EXPECT_EQ(r.json().value("erreur", "<aucune>"), c.erreur) << c.cible << " " << (c.corps ? c.corps->dump() : "");
    EXPECT_FALSE(r.json().value("ok", true)) << c.cible;
  }
  // Refused requests changed nothing but the expired invitation's status.
  EXPECT_EQ(etatTables(), tablesAvant);
  const Json tire = serveur.tirer();
  EXPECT_TRUE(tire["mutations"].empty());
  EXPECT_TRUE(tire["comptes_maj"].is_null());
  EXPECT_EQ(tire["invitations_maj"][3]["statut"], "expiree");
}

TEST_F(WifiApi, SelEtInvitation) {
  for (const char* cible : {"/api/wifi/salt?identifiant=gerant", "/api/wifi/salt?x=1&identifiant=%20GERANT+&identifiant=z"}) {
    const auto r = requete(port, "GET", cible);
    ASSERT_EQ(r.code, 200) << cible;
    EXPECT_EQ(r.json(), (Json{{"ok", true}, {"sel_hex", "sel-c-gest"}, {"a_mot_de_passe", true}, {"premier_acces", false}}));
  }
  const auto joint = requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "111111"}, {"device_label", "Tél"}});
  ASSERT_EQ(joint.code, 200) << joint.corps;
  EXPECT_EQ(joint.json(), (Json{{"ok", true}, {"identifiant", "nouveau"}, {"nom_complet", "Nom nouveau"},
                                {"role", "operateur"}, {"premier_acces", true}, {"a_mot_de_passe", true},
                                {"sel_hex", "sel-c-nouv"}}));
  // A reserved invitation can be joined again; one without expiry (0) never expires; identifiant matching.
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "111111"}}).code, 200);
  serveur.maintenant += 100'000'000;
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "777777"}}).json().value("identifiant", ""), "awa");
  EXPECT_EQ(serveur.tirer()["invitations_maj"][0]["statut"], "reservee");
}

TEST_F(WifiApi, PremierAccesRetenuJusquAuTirage) {
  const Json premier{{"identifiant", " NOUVEAU "},   {"pin_hash_hex", "pin-init"},   {"mot_de_passe_hash_hex", "mdp-init"},
                     {"code_invite", "111111"},     {"nouveau_sel_hex", "sel-neuf"}, {"nouveau_pin_hash_hex", "pin-neuf"},
                     {"nouveau_mdp_hash_hex", "mdp-neuf"}, {"device_label", std::string(100, 'x')}};
  const auto r = requete(port, "POST", "/api/wifi/login", premier);
  ASSERT_EQ(r.code, 200) << r.corps;
  const Json reponse = r.json();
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
  EXPECT_EQ(seConnecter("pin-neuf", "mdp-neuf"), 200);
  EXPECT_EQ(seConnecter("pin-init", "mdp-init"), 401);

  const Json tire = serveur.tirer();
  const Json& compte = tire["comptes_maj"][5];
  EXPECT_EQ(compte["pin_hash_hex"], "pin-neuf");
  EXPECT_EQ(compte["sel_hex"], "sel-neuf");
  EXPECT_EQ(tire["invitations_maj"][0]["statut"], "consommee");
  bool sessionVue = false;
  for (const Json& s : tire["sessions"]) {
    if (s["identifiant"] == "nouveau" && s["device_label"] != "Appareil collaborateur") {
      sessionVue = true;
      EXPECT_EQ(s["device_label"], std::string(80, 'x'));
      EXPECT_EQ(s["expire_le_ms"].get<std::uint64_t>(), kDebutHorloge + 86'400'000);
    }
  }
  EXPECT_TRUE(sessionVue);
  serveur.publier(snapshotBureau());  // pulled: the owner's values rule again
  EXPECT_EQ(seConnecter("pin-init", "mdp-init"), 400);  // first access again
}

TEST_F(WifiApi, RejeuIdempotent) {
  const Json m = upsert("op-1", {{"id", "n1"}, {"objet", "Pension"}});
  const auto premiere = muter("awa", m);
  ASSERT_EQ(premiere.code, 200);
  const auto seconde = muter("gerant", m);
  EXPECT_EQ(seconde.code, 200);
  EXPECT_EQ(seconde.json(), (Json{{"ok", true}, {"idempotent", true}, {"revision", premiere.json()["revision"]}}));
  const Json tire = serveur.tirer();
  ASSERT_EQ(tire["mutations"].size(), 1u);
  EXPECT_EQ(tire["mutations"][0]["utilisateur"], "awa");
  EXPECT_TRUE(serveur.tirer()["mutations"].empty());  // never offered twice
}

TEST_F(WifiApi, ConflitPuisForcage) {
  const auto conflit = muter("awa", upsert("op-a", {{"id", "e1"}, {"objet", "Ma version"}}, 3));
  ASSERT_EQ(conflit.code, 409);
  const Json c = conflit.json();
  EXPECT_EQ(c["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
  EXPECT_TRUE(c["conflict"].get<bool>());
  EXPECT_FALSE(c["ok"].get<bool>());
  EXPECT_EQ(c["current"], etatTables()["ecoutes"][0]);
  EXPECT_EQ(c["current"]["version_enregistrement"], 4);

  const auto force = muter("awa", upsert("op-b", {{"id", "e1"}, {"objet", "Ma version"}, {"est_formation", true}}, 3, true));
  ASSERT_EQ(force.code, 200) << force.corps;
  const Json record = force.json()["record"];
  EXPECT_EQ(record["version_enregistrement"], 5);
  EXPECT_EQ(record["op_uuid"], "op-b");
  EXPECT_EQ(record["cree_le"], "2025-12-01T10:00:00.000Z");  // creation instant kept
  EXPECT_EQ(record["modifie_le"], "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(record["est_formation"], false);

  EXPECT_EQ(muter("awa", upsert("op-c", {{"id", "e1"}}, 9)).json()["record"]["version_enregistrement"], 10);
  EXPECT_EQ(muter("awa", upsert("op-d", {{"id", "e1"}})).json()["record"]["version_enregistrement"], 11);
  const auto nouveau = muter("awa", Json{{"op_uuid", "op-e"}, {"type", "upsert"}, {"table", "orientations"},
                                         {"record", {{"id", "o1"}, {"version_enregistrement", 42}}}, {"base_version", 3}});
  EXPECT_EQ(nouveau.json()["record"]["version_enregistrement"], 1);
  EXPECT_EQ(etatTables()["orientations"].size(), 1u);
  EXPECT_EQ(serveur.tirer()["mutations"].size(), 4u);
}

TEST_F(WifiApi, SuppressionsEtTombstones) {
  const auto inconnu = muter("gerant", Json{{"op_uuid", "d1"}, {"type", "delete"}, {"table", "ecoutes"}, {"id", "absent"}});
  ASSERT_EQ(inconnu.code, 200);
  const std::uint64_t revision = inconnu.json()["revision"];
  const auto existant = muter("proprio", Json{{"op_uuid", "d2"}, {"type", "delete"}, {"table", "ecoutes"}, {"id", "e1"}});
  ASSERT_EQ(existant.code, 200);
  EXPECT_EQ(existant.json(), (Json{{"ok", true}, {"revision", revision + 1}}));
  EXPECT_TRUE(etatTables()["ecoutes"].empty());
  EXPECT_FALSE(etatTables().contains("autre"));
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    const Json& tombstones = serveur.runtime.etat.tombstones;
    ASSERT_EQ(tombstones.size(), 2u);
    EXPECT_EQ(tombstones[0], (Json{{"table", "ecoutes"}, {"id", "absent"}, {"deleted_at", "2026-01-01T00:00:00.000Z"},
                                   {"deleted_by", "Gerant"}}));
  }
  // Recreating the record makes it live again: its tombstone goes.
  ASSERT_EQ(muter("awa", upsert("u1", {{"id", "e1"}})).code, 200);
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    ASSERT_EQ(serveur.runtime.etat.tombstones.size(), 1u);
    EXPECT_EQ(serveur.runtime.etat.tombstones[0]["id"], "absent");
  }
  const Json tire = serveur.tirer();
  ASSERT_EQ(tire["mutations"].size(), 3u);
  EXPECT_EQ(tire["mutations"][0], (Json{{"op_uuid", "d1"}, {"type", "delete"}, {"table", "ecoutes"}, {"id", "absent"},
                                        {"utilisateur", "Gerant"}}));
}

TEST_F(WifiApi, ExpirationParInactivite) {
  const auto lire = [&] { return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]); };
  serveur.maintenant += 300'000;  // exactly 5 minutes: still accepted, and activity renewed
  const auto r = lire();
  ASSERT_EQ(r.code, 200);
  EXPECT_EQ(r.json()["compte"]["identifiant"], "awa");
  EXPECT_FALSE(r.json()["compte"].contains("mot_de_passe_hash_hex"));
  EXPECT_EQ(r.json()["tables"]["ecoutes"][0]["id"], "e1");
  serveur.maintenant += 300'001;
  EXPECT_EQ(lire().json()["erreur"], "Session expirée après 5 minutes d'inactivité.");
  EXPECT_EQ(lire().json()["erreur"], "Session révoquée par le Propriétaire.");  // ended for good
}

TEST_F(WifiApi, DeconnexionRevocationEtDesactivation) {
  const std::string second = connexion(port, "awa", "pin-awa", "mdp-awa");
  const auto lire = [&](const std::string& jeton) {
    return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton);
  };
  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout", std::nullopt, std::string(64, 'f')).json(), (Json{{"ok", true}}));
  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout").json(), (Json{{"ok", true}}));

  const auto revocation = serveur.commande("revoquer_session_wifi", {{"token", jetons["awa"]}});
  ASSERT_TRUE(revocation.ok());
  ASSERT_FALSE(revocation.valeur().has_value());
  EXPECT_EQ(lire(jetons["awa"]).json()["erreur"], "Session révoquée par le Propriétaire.");
  EXPECT_EQ(lire(second).code, 200);  // the other device goes on

  EXPECT_EQ(requete(port, "POST", "/api/wifi/logout", std::nullopt, jetons["gerant"]).code, 200);
  EXPECT_EQ(lire(jetons["gerant"]).json()["erreur"], "Session révoquée par le Propriétaire.");

  Json snapshot = snapshotBureau();
  snapshot["comptes"][2]["actif"] = false;  // the owner deactivates awa and publishes
  serveur.publier(snapshot);
  EXPECT_EQ(lire(second).json()["erreur"], "Session révoquée par le Propriétaire.");
  EXPECT_EQ(lire(jetons["proprio"]).code, 200);
}

TEST_F(WifiApi, DeuxEcrivainsSurLaMemeVersion) {
  // Two collaborators save the same record from the same base version at the same moment.
  for (int tour = 0; tour < 10; ++tour) {
    const std::string id = "commun-" + std::to_string(tour);
    ASSERT_EQ(muter("gerant", upsert("init-" + id, {{"id", id}})).code, 200);
    std::barrier depart(2);
    ReponseTest reponses[2];
    const std::string qui[2] = {"awa", "gerant"};
    std::thread ecrivains[2];
    for (int i = 0; i < 2; ++i) {
      ecrivains[i] = std::thread([&, i] {
        depart.arrive_and_wait();
        reponses[i] = muter(qui[i], upsert(id + "-op-" + std::to_string(i), {{"id", id}, {"par", qui[i]}}, 1));
      });
    }
    for (auto& e : ecrivains) e.join();
    const int gagnant = reponses[0].code == 200 ? 0 : 1;
    ASSERT_EQ(reponses[gagnant].code, 200);
    ASSERT_EQ(reponses[1 - gagnant].code, 409);
    EXPECT_EQ(reponses[1 - gagnant].json()["current"], reponses[gagnant].json()["record"]);
    EXPECT_EQ(reponses[gagnant].json()["record"]["version_enregistrement"], 2);
  }
}

TEST(WifiApiEtat, BorneDesOperationsAppliquees) {
  EtatCollaboration etat;
  etat.comptes = Json::array({{{"id", "c"}, {"identifiant", "g"}, {"role", "gestionnaire"}, {"actif", true}}});
  etat.sessions = Json::array({{{"token", "t"}, {"compte_id", "c"}, {"derniere_activite_ms", 0}, {"expire_le_ms", 1'000'000}}});
  int sauvegardes = 0;
  ContexteApi contexte{etat, 10, [&] { ++sauvegardes; }};
  for (int i = 0; i < 1001; ++i) {
    const Json m{{"op_uuid", "op-" + std::to_string(i)}, {"type", "upsert"}, {"table", "t"}, {"record", {{"id", std::to_string(i)}}}};
    ASSERT_EQ(apiMutate(contexte, "t", m).code, 200);
  }
  EXPECT_EQ(sauvegardes, 1001);
  ASSERT_EQ(etat.appliedOpUuids.size(), 1000u);
  EXPECT_EQ(etat.appliedOpUuids.front(), "op-1");
  EXPECT_EQ(etat.appliedOpUuids.back(), "op-1000");
  // Deletes do not trim the list.
  apiMutate(contexte, "t", {{"op_uuid", "del"}, {"type", "delete"}, {"table", "t"}, {"id", "0"}});
  EXPECT_EQ(etat.appliedOpUuids.size(), 1001u);
  // A table entry that is not a list is refused without harm.
  etat.tables["cassee"] = "texte";
  const auto r = apiMutate(contexte, "t", {{"op_uuid", "z"}, {"type", "upsert"}, {"table", "cassee"}, {"record", {{"id", "1"}}}});
  EXPECT_EQ(r.code, 400);
  EXPECT_EQ(etat.tables["cassee"], "texte");
}

TEST_F(WifiApi, LectureSuitChaqueChangementDesRegistres) {
  const auto tables = [&] {
    return requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]).json()["tables"];
  };
  EXPECT_EQ(tables()["ecoutes"].size(), 1u);
  ASSERT_EQ(muter("awa", upsert("l1", {{"id", "n1"}})).code, 200);
  EXPECT_EQ(tables()["ecoutes"].size(), 2u);
  ASSERT_EQ(muter("gerant", Json{{"op_uuid", "l2"}, {"type", "delete"}, {"table", "ecoutes"}, {"id", "e1"}}).code, 200);
  const Json apres = tables();
  ASSERT_EQ(apres["ecoutes"].size(), 1u);
  EXPECT_EQ(apres["ecoutes"][0]["id"], "n1");
  Json snapshot = snapshotBureau();
  snapshot["tables"]["mediations"] = Json::array({{{"id", "m1"}}});
  serveur.publier(snapshot);  // pending n1 replayed, pending delete of e1 keeps it out
  const Json republie = tables();
  EXPECT_EQ(republie["mediations"].size(), 1u);
  ASSERT_EQ(republie["ecoutes"].size(), 1u);
  EXPECT_EQ(republie["ecoutes"][0]["id"], "n1");
  const auto brut = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jetons["awa"]);
  EXPECT_EQ(brut.json()["revision"], serveur.tirer()["revision"]);
  EXPECT_TRUE(brut.json()["ok"].get<bool>());
}

TEST_F(WifiApi, CorpsTropImbriqueNeFaitPasTomberLeServeur) {
  // A record nested a hundred thousand levels deep (200 kB) would overflow a connection thread's stack
  // when copied or serialised, taking the whole program down. Such a body is not a usable request.
  const std::size_t profondeur = 100'000;
  const std::string corps = R"({"op_uuid":"profond","type":"upsert","table":"ecoutes","record":{"id":"p1","x":)" +
                            std::string(profondeur, '[') + std::string(profondeur, ']') + "}}";
  const std::string brut = "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + jetons["gerant"] +
                           "\r\nContent-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
  const auto r = decouper(echangeBrut(port, brut));
  EXPECT_EQ(r.code, 400);
  EXPECT_EQ(r.json()["erreur"], "Paramètres de mutation incomplets (table/op_uuid).");
  EXPECT_TRUE(serveur.tirer()["mutations"].empty());
  // Ordinary nesting inside a record is kept as sent.
  const Json imbrique{{"id", "p2"}, {"pieces", Json::array({{{"nom", "acte"}, {"pages", Json::array({1, 2})}}})}};
  const auto accepte = muter("gerant", upsert("peu-profond", imbrique));
  ASSERT_EQ(accepte.code, 200) << accepte.corps;
  EXPECT_EQ(accepte.json()["record"]["pieces"], imbrique["pieces"]);
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
}

TEST(WifiApiEtat, ProfondeurMaximaleDUnCorps) {
  const auto imbrique = [](std::size_t niveaux) {  // niveaux levels in all, the outer object included
    return R"({"a":)" + std::string(niveaux - 1, '[') + std::string(niveaux - 1, ']') + "}";
  };
  EXPECT_EQ(corpsJson(imbrique(kProfondeurCorpsMax)).size(), 1u);
  EXPECT_TRUE(corpsJson(imbrique(kProfondeurCorpsMax + 1)).empty());
  EXPECT_TRUE(corpsJson("[1]").empty());
  EXPECT_TRUE(corpsJson("{").empty());
}
