// Devices known to an account: kept across a restart in the state file as digests only, and retired
// when the account's credentials change or the account is deactivated or removed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "wifi/etat/appareils_connus.hpp"
#include "wifi/etat/fichier_etat.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

const std::string kTelephone = "127.0.50.1";

ReponseTest seConnecter(std::uint16_t port, const std::string& pin, const std::string& mdp, const std::string& source,
                        const std::string& jetonAppareil = {}) {
  Json corps{{"identifiant", "awa"}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}};
  if (!jetonAppareil.empty()) corps["jeton_appareil"] = jetonAppareil;
  return requete(port, "POST", "/api/wifi/login", corps, {}, 5000, source.c_str());
}

/** Wrong PINs for Awa's account from twenty addresses: the account now makes everyone wait. */
void verrouillerLeCompte(std::uint16_t port) {
  for (int i = 0; i < 20; ++i) seConnecter(port, "faux", "faux", adresseAppareil(i));
  ASSERT_EQ(seConnecter(port, "pin-awa", "mdp-awa", "127.0.50.2").code, 429);
}

std::string lireFichier(const std::filesystem::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  return contenu.str();
}

/** The office with Awa's account changed by `changer`. */
template <typename Changement>
Json bureauAvec(Changement changer) {
  Json snapshot = snapshotBureau();
  for (Json& compte : snapshot["comptes"]) {
    if (compte["id"] == "c-oper") changer(compte);
  }
  return snapshot;
}

}  // namespace

TEST(WifiAppareils, UnAppareilConnuLeResteApresUnRedemarrage) {
  RuntimeTest avant;
  const std::uint16_t port = avant.demarrer(snapshotBureau());
  const auto premiere = seConnecter(port, "pin-awa", "mdp-awa", kTelephone);
  ASSERT_EQ(premiere.code, 200);
  const std::string jeton = premiere.json().value("jeton_appareil", "");
  ASSERT_EQ(jeton.size(), 64u);
  arreterServeurWifi(avant.runtime);

  // The state file keeps the device by a digest, with its account and issue time; never the token.
  const std::string fichier = lireFichier(cheminFichierEtatApplication(avant.dossier.chemin));
  EXPECT_EQ(fichier.find(jeton), std::string::npos);
  const Json lu = Json::parse(fichier);
  ASSERT_EQ(lu["appareils_connus"].size(), 1u);
  const Json& appareil = lu["appareils_connus"][0];
  EXPECT_EQ(appareil["compte_id"], "c-oper");
  EXPECT_EQ(appareil["empreinte_sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(appareil["emis_le_ms"], kDebutHorloge);

  // The program starts again on the same folder; someone types wrong PINs for her account.
  RuntimeTest apres;
  apres.utiliserDossier(avant.dossier.chemin);
  const std::uint16_t portApres = apres.demarrer(snapshotBureau());
  verrouillerLeCompte(portApres);
  // Her phone signs in at once, and keeps its token; without it, even the right PIN waits.
  const auto retour = seConnecter(portApres, "pin-awa", "mdp-awa", kTelephone, jeton);
  EXPECT_EQ(retour.code, 200) << retour.corps;
  EXPECT_EQ(retour.json().value("jeton_appareil", ""), jeton);
  EXPECT_EQ(seConnecter(portApres, "pin-awa", "mdp-awa", "127.0.50.3", std::string(64, '0')).code, 429);
  EXPECT_EQ(lireFichier(cheminFichierEtatApplication(avant.dossier.chemin)).find(jeton), std::string::npos);
}

TEST(WifiAppareils, UnAppareilNEstPlusConnuApresUnChangementDuCompte) {
  struct Cas {
    const char* nom;
    Json changement;    // published after the device signed in
    Json retour;        // published before the device comes back (the account as it then stands)
    std::string pin;    // the credentials the device then uses
    std::string mdp;
  };
  const Json pinChange = bureauAvec([](Json& c) { c["pin_hash_hex"] = "pin-awa-2"; });
  const Json mdpChange = bureauAvec([](Json& c) { c["mot_de_passe_hash_hex"] = "mdp-awa-2"; });
  const Json desactive = bureauAvec([](Json& c) { c["actif"] = false; });
  const Json retire = [] {
    Json s = snapshotBureau();
    s["comptes"].erase(2);  // c-oper
    return s;
  }();
  const Cas cas[] = {
      {"PIN changé", pinChange, pinChange, "pin-awa-2", "mdp-awa"},
      {"mot de passe changé", mdpChange, mdpChange, "pin-awa", "mdp-awa-2"},
      {"compte désactivé puis réactivé", desactive, snapshotBureau(), "pin-awa", "mdp-awa"},
      {"compte retiré puis rétabli", retire, snapshotBureau(), "pin-awa", "mdp-awa"},
  };
  for (const Cas& c : cas) {
    RuntimeTest t;
    const std::uint16_t port = t.demarrer(snapshotBureau());
    const std::string jeton = seConnecter(port, "pin-awa", "mdp-awa", kTelephone).json().value("jeton_appareil", "");
    ASSERT_EQ(jeton.size(), 64u) << c.nom;
    t.publier(c.changement);
    t.publier(c.retour);
    verrouillerLeCompte(port);
    EXPECT_EQ(seConnecter(port, c.pin, c.mdp, kTelephone, jeton).code, 429) << c.nom;
  }
}

TEST(WifiAppareils, FichierDEtatAncienSansAppareils) {
  // A state file written before devices were kept: its sessions still load, and devices start afresh.
  RuntimeTest t;
  const std::string session(64, 'a');
  const auto chemin = cheminFichierEtatApplication(t.dossier.chemin);
  std::filesystem::create_directories(chemin.parent_path());
  std::ofstream(chemin) << Json{{"applied_op_uuids", Json::array({"op-1"})},
                                {"revision", 40},
                                {"sessions", Json::array({{{"token", session}, {"compte_id", "c-oper"}, {"identifiant", "awa"},
                                                           {"role", "operateur"}, {"cree_le_ms", kDebutHorloge},
                                                           {"derniere_activite_ms", kDebutHorloge},
                                                           {"expire_le_ms", kDebutHorloge + 86'400'000}, {"revoquee", false}}})}}
                               .dump();
  const std::uint16_t port = t.demarrer(snapshotBureau());
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, session).code, 200);
  const auto r = seConnecter(port, "pin-awa", "mdp-awa", kTelephone, std::string(64, 'b'));
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json().value("jeton_appareil", "").size(), 64u);
  EXPECT_NE(r.json().value("jeton_appareil", ""), std::string(64, 'b'));  // an unknown token is not adopted
}

TEST(WifiAppareils, HuitAppareilsParCompteAuPlusDansLeFichier) {
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  for (int i = 0; i < 12; ++i) {
    t.maintenant += 1000;
    ASSERT_EQ(seConnecter(port, "pin-awa", "mdp-awa", adresseAppareil(100 + i)).code, 200) << i;
  }
  const Json lu = Json::parse(lireFichier(cheminFichierEtatApplication(t.dossier.chemin)));
  EXPECT_EQ(lu["appareils_connus"].size(), kAppareilsParCompteMax);
  // The least recently used went first: the earliest kept was issued by the fifth sign-in.
  std::uint64_t plusAncien = UINT64_MAX;
  for (const Json& a : lu["appareils_connus"]) plusAncien = std::min(plusAncien, a["emis_le_ms"].get<std::uint64_t>());
  EXPECT_EQ(plusAncien, kDebutHorloge + 5000);
}
