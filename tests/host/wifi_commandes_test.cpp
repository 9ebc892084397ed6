// The six collaboration commands through the command table: start, status, stop, publish, pull,
// revoke; the port search; the state file (atomic, owner-only, reload rules); okavix-cmd.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <winsock2.h>  // before windows.h, which aclapi.h brings
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#endif

#include <cstdio>
#include <fstream>
#include <vector>

#include "wifi/etat/fichier_etat.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

Json valeurJson(const okavix::Reponse& r) {
  EXPECT_TRUE(r.ok()) << r.erreur();
  return r.ok() && r.valeur() ? Json::parse(*r.valeur()) : Json();
}

/** A listener on 127.0.0.1:port held for the test's life, or -1 when the port is taken. */
int occuper(std::uint16_t port) {
  const int fd = nouveauSocket();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
    fermerSocket(fd);
    return -1;
  }
  return fd;
}

/** Only the file's owner may read or write it (Linux: mode 0600; Windows: a protected one-entry access list). */
void verifierReserveAuProprietaire(const std::filesystem::path& chemin) {
#ifdef _WIN32
  // Wine keeps no access lists on its files (it reports a fixed one): there only Windows can tell.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
    std::printf("[   NOTE   ] access list of %s not checked under Wine\n", chemin.filename().string().c_str());
    return;
  }
  PACL liste = nullptr;
  PSECURITY_DESCRIPTOR descripteur = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(chemin.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &liste,
                                  nullptr, &descripteur),
            static_cast<DWORD>(ERROR_SUCCESS));
  SECURITY_DESCRIPTOR_CONTROL controle = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descripteur, &controle, &revision);
  EXPECT_NE(controle & SE_DACL_PROTECTED, 0) << "the folder's rights must not be inherited";
  ASSERT_NE(liste, nullptr);
  ASSERT_EQ(liste->AceCount, 1);
  void* entree = nullptr;
  ASSERT_TRUE(GetAce(liste, 0, &entree));
  auto* autorisation = static_cast<ACCESS_ALLOWED_ACE*>(entree);
  EXPECT_EQ(autorisation->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  LPWSTR sid = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<PSID>(&autorisation->SidStart), &sid));
  EXPECT_EQ(std::wstring(sid), L"S-1-3-4");  // the owner's rights, whoever the owner is
  LocalFree(sid);
  LocalFree(descripteur);
#else
  struct stat infos {};
  ASSERT_EQ(::stat(chemin.c_str(), &infos), 0);
  EXPECT_EQ(infos.st_mode & 0777, 0600);
#endif
}

}  // namespace

TEST(WifiCommandes, DemarrerEtatArreter) {
  RuntimeTest t;
  EXPECT_EQ(valeurJson(t.commande("etat_serveur_wifi")),
            (Json{{"actif", false}, {"ip", "127.0.0.1"}, {"port", 47820}, {"url_base", ""}, {"sessions", Json::array()},
                  {"revision", 1}}));
  const std::uint16_t libre = portLibre();
  const Json statut = valeurJson(t.commande("demarrer_serveur_wifi", {{"port", libre}, {"snapshotJson", snapshotBureau().dump()}}));
  ASSERT_TRUE(statut["actif"].get<bool>());
  const std::uint16_t port = statut["port"];
  EXPECT_EQ(statut["url_base"], "http://127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(statut["revision"], 2);

  const std::string jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  // A second start applies the new snapshot and answers the running server's status.
  Json change = snapshotBureau();
  change["structure"]["nomOrganisme"] = "Clinique du port";
  const Json deuxieme = valeurJson(t.commande("demarrer_serveur_wifi", {{"port", 0}, {"snapshotJson", change.dump()}}));
  EXPECT_EQ(deuxieme["port"], port);
  EXPECT_EQ(deuxieme["revision"], 3);
  ASSERT_EQ(deuxieme["sessions"].size(), 1u);
  EXPECT_EQ(deuxieme["sessions"][0]["token"], jeton);

  const auto arret = t.commande("arreter_serveur_wifi");
  ASSERT_TRUE(arret.ok());
  EXPECT_FALSE(arret.valeur().has_value());
  const Json arrete = valeurJson(t.commande("etat_serveur_wifi"));
  EXPECT_FALSE(arrete["actif"].get<bool>());
  EXPECT_EQ(arrete["url_base"], "");
  EXPECT_EQ(arrete["port"], port);
  EXPECT_EQ(arrete["sessions"].size(), 1u);  // stopping keeps the state

  // Restarting at once reuses the state and the same port (the old listener is gone by then).
  const Json relance = valeurJson(t.commande("demarrer_serveur_wifi", {{"port", port}, {"snapshotJson", "pas du json"}}));
  EXPECT_EQ(relance["port"], port);
  EXPECT_EQ(relance["revision"], 3);  // an unparsable snapshot is ignored
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).code, 200);
}

TEST(WifiCommandes, RechercheDuPort) {
  // Ten consecutive ports taken: the system chooses one.
  std::vector<int> occupes;
  std::uint16_t base = 0;
  for (int essai = 0; essai < 20 && occupes.size() < 10; ++essai) {
    for (int fd : occupes) fermerSocket(fd);
    occupes.clear();
    base = static_cast<std::uint16_t>(20'000 + (portLibre() % 30'000));
    for (std::uint16_t p = base; p < base + 10; ++p) {
      const int fd = occuper(p);
      if (fd < 0) break;
      occupes.push_back(fd);
    }
  }
  ASSERT_EQ(occupes.size(), 10u);
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(Json::object(), base);
  EXPECT_TRUE(port < base || port >= base + 10) << port;
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
  // The first free port of the range wins.
  fermerSocket(occupes[3]);
  RuntimeTest u;
  EXPECT_EQ(u.demarrer(Json::object(), base), base + 3);
  for (std::size_t i = 0; i < occupes.size(); ++i) {
    if (i != 3) fermerSocket(occupes[i]);
  }
}

TEST(WifiCommandes, ArgumentsRefusesParLePont) {
  RuntimeTest t;
  const auto hors = t.commande("demarrer_serveur_wifi", {{"port", 70000}, {"snapshotJson", "{}"}});
  EXPECT_FALSE(hors.ok());
  EXPECT_FALSE(t.runtime.enCours.load());
  EXPECT_FALSE(t.commande("revoquer_session_wifi", {{"token", 5}}).ok());
  EXPECT_FALSE(t.commande("maj_snapshot_wifi", Json::object()).ok());
  EXPECT_FALSE(t.commande("Tirer_mutations_wifi").ok());
}

TEST(WifiCommandes, PublicationEtTirage) {
  RuntimeTest t;
  // Cut short, empty, and a number too large for the parser: each refused with the parser's message.
  for (const char* texte : {"{\"comptes\": [", "", "{\"structure\": {\"taux\": 1e999}}"}) {
    const auto invalide = t.commande("maj_snapshot_wifi", {{"snapshotJson", texte}});
    ASSERT_FALSE(invalide.ok()) << texte;
    EXPECT_TRUE(invalide.erreur().starts_with("Snapshot JSON invalide : ")) << invalide.erreur();
    EXPECT_GT(invalide.erreur().size(), std::string("Snapshot JSON invalide : ").size());
  }
  EXPECT_EQ(valeurJson(t.commande("etat_serveur_wifi"))["revision"], 1);

  EXPECT_EQ(valeurJson(t.commande("maj_snapshot_wifi", {{"snapshotJson", snapshotBureau().dump()}})),
            (Json{{"ok", true}, {"revision", 2}}));
  EXPECT_EQ(valeurJson(t.commande("tirer_mutations_wifi")),
            (Json{{"mutations", Json::array()}, {"comptes_maj", nullptr}, {"invitations_maj", nullptr},
                  {"sessions", Json::array()}, {"revision", 2}, {"lot", 0}}));
}

TEST(WifiCommandes, FichierEtatAtomiqueEtPrive) {
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::string jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  const auto chemin = cheminFichierEtatApplication(t.dossier.chemin);
  ASSERT_TRUE(std::filesystem::exists(chemin));
  verifierReserveAuProprietaire(chemin);  // live tokens: readable by the owner only
  const Json contenu = *lireFichierEtat(chemin);
  EXPECT_EQ(contenu["sessions"][0]["token"], jeton);
  std::ifstream brut(chemin);
  std::string texte((std::istreambuf_iterator<char>(brut)), {});
  EXPECT_TRUE(texte.starts_with(R"({"applied_op_uuids":[],"revision":2,"sessions":[{)")) << texte;
  // Only the file itself is left behind, no temporary copy.
  std::size_t fichiers = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(chemin.parent_path())) ++fichiers;
  EXPECT_EQ(fichiers, 1u);
}

TEST(WifiCommandes, RechargementDuFichierEtat) {
  DossierTemporaire dossier;
  std::string vivant;
  {
    RuntimeTest t;
    t.utiliserDossier(dossier.chemin);
    const std::uint16_t port = t.demarrer(snapshotBureau());
    vivant = connexion(port, "awa", "pin-awa", "mdp-awa");
    const std::string fini = connexion(port, "gerant", "pin-gest", "mdp-gest");
    requete(port, "POST", "/api/wifi/logout", std::nullopt, fini);
    for (int i = 0; i < 40; ++i) t.publier(Json{{"structure", {{"n", i}}}});  // revision 42 in memory only
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate",
                      Json{{"op_uuid", "op-rejoue"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n"}}}},
                      vivant)
                  .code,
              200);  // saved: revision 43
  }
  RuntimeTest t;
  t.utiliserDossier(dossier.chemin);
  t.maintenant = kDebutHorloge + 3'600'000;  // an hour later: idle time is not checked at load
  const Json statut =
      valeurJson(t.commande("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", snapshotBureau().dump()}}));
  EXPECT_EQ(statut["revision"], 43);  // the larger of 2 (snapshot) and 43 (file)
  {
    std::lock_guard verrou(t.runtime.verrou);
    ASSERT_EQ(t.runtime.etat.sessions.size(), 1u);  // the ended session is dropped
    EXPECT_EQ(t.runtime.etat.sessions[0].token, vivant);
    EXPECT_EQ(t.runtime.etat.appliedOpUuids, std::vector<std::string>{"op-rejoue"});
  }
  const std::uint16_t port = statut["port"];
  const auto rejeu = requete(port, "POST", "/api/wifi/mutate",
                             Json{{"op_uuid", "op-rejoue"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n"}}}},
                             vivant);
  EXPECT_EQ(rejeu.json()["erreur"], "Session expirée après 5 minutes d'inactivité.");

  // A state file that is not JSON changes nothing.
  const auto chemin = cheminFichierEtatApplication(dossier.chemin);
  std::ofstream(chemin) << "{pas du json";
  RuntimeTest u;
  u.utiliserDossier(dossier.chemin);
  EXPECT_EQ(u.demarrer(snapshotBureau()) > 0, true);
  EXPECT_EQ(valeurJson(u.commande("etat_serveur_wifi"))["revision"], 2);
}

TEST(WifiCommandes, DepuisOkavixCmd) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX shell line; okavix-cmd.exe is checked from Linux by scripts/essai-okavix-cmd-windows.py";
#else
  DossierTemporaire dossier;
  const auto entree = dossier.chemin / "entree.jsonl";
  std::ofstream(entree) << R"({"cmd":"etat_serveur_wifi"})" << "\n"
                        << R"({"cmd":"maj_snapshot_wifi","args":{"snapshotJson":"{\"structure\":{\"nomOrganisme\":\"ONG\"}}"}})" << "\n"
                        << R"({"cmd":"maj_snapshot_wifi","args":{"snapshotJson":"["}})" << "\n"
                        << R"({"cmd":"tirer_mutations_wifi"})" << "\n"
                        << R"({"cmd":"revoquer_session_wifi","args":{"token":"abc"}})" << "\n";
  const std::string commande = "XDG_DATA_HOME='" + dossier.chemin.string() + "' '" OKAVIX_CMD_PATH "' < '" + entree.string() + "'";
  FILE* sortie = ::popen(commande.c_str(), "r");
  ASSERT_NE(sortie, nullptr);
  std::vector<Json> lignes;
  char ligne[4096];
  while (std::fgets(ligne, sizeof ligne, sortie) != nullptr) lignes.push_back(Json::parse(ligne));
  ASSERT_EQ(::pclose(sortie), 0);
  ASSERT_EQ(lignes.size(), 5u);
  EXPECT_EQ(Json::parse(lignes[0]["ok"].get<std::string>())["port"], 47820);
  EXPECT_EQ(Json::parse(lignes[1]["ok"].get<std::string>())["revision"], 2);
  EXPECT_TRUE(lignes[2]["err"].get<std::string>().starts_with("Snapshot JSON invalide : "));
  EXPECT_EQ(Json::parse(lignes[3]["ok"].get<std::string>())["mutations"], Json::array());
  EXPECT_TRUE(lignes[4]["ok"].is_null());
#endif
}

TEST(WifiCommandes, ChangementRepondusSurviventAUnArret) {
  // Answered changes, a first access and a join, then the program ends before the owner pulls them.
  DossierTemporaire dossier;
  const auto lancer = [&](RuntimeTest& t) {
    t.utiliserDossier(dossier.chemin);
    t.definirCle();  // as the owner's window does once started
    return t.demarrer(snapshotBureau());
  };
  const Json ajout{{"op_uuid", "op-ajout"}, {"type", "upsert"}, {"table", kEcoutes},
                   {"record", {{"id", "n1"}, {"objet", "Pension alimentaire"}}}};
  const Json retrait{{"op_uuid", "op-retrait"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}};
  std::string jeton;
  {
    RuntimeTest t;
    const std::uint16_t port = lancer(t);
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout, jeton).code, 200);
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", retrait, jeton).code, 200);
    ASSERT_EQ(requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", "111111"}}).code, 200);
    ASSERT_EQ(requete(port, "POST", "/api/wifi/login",
                      Json{{"identifiant", "nouveau"}, {"pin_hash_hex", "pin-init"}, {"mot_de_passe_hash_hex", "mdp-init"},
                           {"code_invite", "111111"}, {"nouveau_sel_hex", kSelNeuf}, {"nouveau_pin_hash_hex", kPinNeuf},
                           {"nouveau_mdp_hash_hex", kMdpNeuf}})
                  .code,
              200);
  }
  {
    RuntimeTest t;
    const std::uint16_t port = lancer(t);
    // Collaborators see their answered changes at once, before the owner has pulled anything.
    const Json lu = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).json();
    ASSERT_EQ(lu["tables"][kEcoutes].size(), 1u);
    EXPECT_EQ(lu["tables"][kEcoutes][0]["id"], "n1");
    // The new credentials hold against the owner's snapshot that still has the old ones.
    EXPECT_EQ(connexion(port, "nouveau", kPinNeuf, kMdpNeuf).size(), 64u);
    // A change sent again (the collaborator never saw the answer) is not queued a second time.
    EXPECT_TRUE(requete(port, "POST", "/api/wifi/mutate", ajout, jeton).json().value("idempotent", false));

    const Json tire = t.tirer();
    ASSERT_EQ(tire["mutations"].size(), 2u);
    EXPECT_EQ(tire["mutations"][0]["op_uuid"], "op-ajout");
    EXPECT_EQ(tire["mutations"][0]["record"]["objet"], "Pension alimentaire");
    EXPECT_EQ(tire["mutations"][1], (Json{{"op_uuid", "op-retrait"}, {"type", "delete"}, {"table", kEcoutes},
                                          {"id", "e1"}, {"utilisateur", "Gerant"}, {"numero", 2}}));
    ASSERT_TRUE(tire["comptes_maj"].is_array());
    EXPECT_EQ(tire["comptes_maj"][5]["pin_hash_hex"], kPinNeuf);
    EXPECT_EQ(tire["comptes_maj"][5]["premier_acces"], false);
    ASSERT_TRUE(tire["invitations_maj"].is_array());
    EXPECT_EQ(tire["invitations_maj"][0]["statut"], "consommee");
  }
  {
    // Pulled once: a later restart offers nothing again.
    RuntimeTest t;
    lancer(t);
    const Json tire = t.tirer();
    EXPECT_TRUE(tire["mutations"].empty());
    EXPECT_TRUE(tire["comptes_maj"].is_null());
    EXPECT_TRUE(tire["invitations_maj"].is_null());
  }
}

TEST(WifiCommandes, TirageGardeJusquALaConfirmationMemeApresUnArret) {
  // The owner pulls, then fails to store the batch (a write refused, the window closed): nothing of
  // it may be gone from the host, neither for the next pull, nor after a restart, nor for colleagues.
  DossierTemporaire dossier;
  const Json ajout{{"op_uuid", "op-a"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n1"}, {"objet", "Loyer"}}}};
  const Json suite{{"op_uuid", "op-b"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n2"}}}};
  std::string jeton;
  {
    RuntimeTest t;
    t.utiliserDossier(dossier.chemin);
    t.definirCle();
    const std::uint16_t port = t.demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout, jeton).code, 200);
    const Json premier = t.tirerSansConfirmer();
    ASSERT_EQ(premier["mutations"].size(), 1u);
    t.publier(snapshotBureau());  // the owner's registers without the change it failed to store
    const Json lu = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).json();
    EXPECT_EQ(lu["tables"][kEcoutes].back()["id"], "n1");  // colleagues still see it
    EXPECT_EQ(t.tirerSansConfirmer()["mutations"], premier["mutations"]);  // offered again
  }
  {
    // Killed before any confirmation: the first pull after the restart, before sharing is switched
    // on again, offers it once more; a change accepted after a pull is not confirmed with it.
    RuntimeTest t;
    t.utiliserDossier(dossier.chemin);
    t.definirCle();
    const Json apres = t.tirerSansConfirmer();
    ASSERT_EQ(apres["mutations"].size(), 1u);
    EXPECT_EQ(apres["mutations"][0]["op_uuid"], "op-a");
    const std::uint16_t port = t.demarrer(snapshotBureau());
    const std::string autre = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", suite, autre).code, 200);
    EXPECT_FALSE(t.commande("confirmer_mutations_wifi", {{"lot", "douze"}}).ok());
    EXPECT_FALSE(t.commande("confirmer_mutations_wifi", Json::object()).ok());
    valeurJson(t.commande("confirmer_mutations_wifi", {{"lot", std::to_string(apres["lot"].get<std::uint64_t>())}}));
    const Json reste = t.tirerSansConfirmer();
    ASSERT_EQ(reste["mutations"].size(), 1u);
    EXPECT_EQ(reste["mutations"][0]["op_uuid"], "op-b");
  }
  RuntimeTest t;
  t.utiliserDossier(dossier.chemin);
  t.definirCle();
  const Json apresConfirmation = t.tirerSansConfirmer();  // the confirmation was saved at once
  ASSERT_EQ(apresConfirmation["mutations"].size(), 1u);
  EXPECT_EQ(apresConfirmation["mutations"][0]["op_uuid"], "op-b");
}

TEST(WifiCommandes, FichierEtatLuAvantToutEcritureEtToujoursSousLeNomDeLApplication) {
  DossierTemporaire dossier;
  const Json ajout{{"op_uuid", "op-a"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n1"}}}};
  std::string jeton;
  {
    RuntimeTest t;
    t.utiliserDossier(dossier.chemin);
    t.definirCle();
    const std::uint16_t port = t.demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout, jeton).code, 200);
  }  // ended without a pull, as by kill -9: the answered change lives in the file only
  {
    // Started with a snapshot that does not parse, then the owner publishes and a colleague signs in
    // (each writes the file): the change and the session are still there.
    RuntimeTest t;
    t.utiliserDossier(dossier.chemin);
    t.definirCle();
    const Json statut = valeurJson(t.commande("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", ""}}));
    t.publier(snapshotBureau());
    const std::uint16_t port = statut["port"];
    EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).code, 200);
    EXPECT_EQ(connexion(port, "awa", "pin-awa", "mdp-awa").size(), 64u);
    const Json tire = t.tirerSansConfirmer();
    ASSERT_EQ(tire["mutations"].size(), 1u);
    EXPECT_EQ(tire["mutations"][0]["op_uuid"], "op-a");
  }
  {
    // A command that writes the file before any start or snapshot (a revocation), and before the
    // key, reads it first: the sealed change is written back, and opens once the key comes.
    RuntimeTest t{CleEtatAuDepart::Attendue};
    t.utiliserDossier(dossier.chemin);
    valeurJson(t.commande("revoquer_session_wifi", {{"token", "inconnu"}}));
    t.definirCle();
    EXPECT_EQ(t.tirerSansConfirmer()["mutations"].size(), 1u);
  }
  RuntimeTest t;
  t.utiliserDossier(dossier.chemin);
  t.definirCle();
  EXPECT_EQ(t.tirerSansConfirmer()["mutations"].size(), 1u);
  // One state file, in the application's own folder, whatever the snapshots named.
  std::vector<std::string> dossiers;
  for (const auto& d : std::filesystem::directory_iterator(dossier.chemin / "OKAVIX")) dossiers.push_back(d.path().filename().string());
  EXPECT_EQ(dossiers, std::vector<std::string>{cheminFichierEtatApplication(dossier.chemin).parent_path().filename().string()});
}
