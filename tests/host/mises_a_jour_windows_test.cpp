// The update commands on Windows, through a stand-in curl.exe (curl_essai.cpp, put in the system
// folder of the tests' Wine prefix, where the commands start curl.exe by its full path): the argument vectors it receives, the installer
// checked, moved and started from a local data folder with accents, failures leaving nothing.
// Not covered here: HTTPS itself (the real curl.exe of Windows talking TLS), covered on Linux.
// Built on Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "environnement_essai.hpp"
#include "mises_a_jour/commandes_maj.hpp"
#include "mises_a_jour/curl_maj.hpp"
#include "platform/empreinte_sha256.hpp"
#include "mises_a_jour/installeur_maj.hpp"
#include "platform/plateforme.hpp"

namespace fs = std::filesystem;
using namespace okavix::mises_a_jour;
using nlohmann::json;
using okavix::essai::definirVariable;
using okavix::plateforme::cheminEnUtf8;

namespace {

std::string lireTout(const fs::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  return contenu.str();
}

void ecrire(const fs::path& chemin, const std::string& contenu) {
  std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
}

std::string variable(const char* nom) { return std::getenv(nom) ? std::getenv(nom) : ""; }

/**
 * A test folder holding the stand-in curl's served files and call log, the local data folder
 * (with accents, so every path handed to curl.exe and back crosses UTF-8 ↔ UTF-16) and the
 * stand-in installer's witness file.
 */
class MisesAJourWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() / ("okavix-maj-" + std::to_string(okavix::essai::identifiantProcessus()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dossier_);
    fs::create_directories(dossier_ / "servi");
    fs::create_directories(donnees());
    ancienneDonnees_ = variable("LOCALAPPDATA");
    definirVariable("OKAVIX_CURL_DOSSIER", cheminEnUtf8(dossier_));
    definirVariable("LOCALAPPDATA", cheminEnUtf8(donnees()));
    definirVariable("OKAVIX_TEMOIN_INSTALLEUR", cheminEnUtf8(temoin()));
  }
  void TearDown() override {
    definirVariable("LOCALAPPDATA", ancienneDonnees_);
    // The started installer may still hold its witness file for a moment.
    std::error_code ignore;
    for (int i = 0; i < 50 && fs::remove_all(dossier_, ignore) == static_cast<std::uintmax_t>(-1); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  fs::path donnees() const { return dossier_ / fs::path(u8"Données locales de Zoé"); }
  fs::path updates() const { return donnees() / "OKAVIX" / "updates"; }
  fs::path temoin() const { return dossier_ / "temoin-installeur"; }

  std::vector<std::vector<std::string>> appels() const {
    std::vector<std::vector<std::string>> lus;
    std::istringstream lignes(lireTout(dossier_ / "appels.jsonl"));
    for (std::string l; std::getline(lignes, l);) lus.push_back(json::parse(l).get<std::vector<std::string>>());
    return lus;
  }

  std::vector<std::string> fichiersUpdates() const {
    std::vector<std::string> noms;
    if (!fs::exists(updates())) return noms;
    for (const auto& e : fs::directory_iterator(updates())) noms.push_back(cheminEnUtf8(e.path().filename()));
    return noms;
  }

  bool installeurLance() const {
    for (int i = 0; i < 200 && !fs::exists(temoin()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return lireTout(temoin()) == "lance";
  }

  fs::path dossier_;
  std::string ancienneDonnees_;
  const std::string installeur_ = lireTout(OKAVIX_INSTALLEUR_ESSAI);
  const std::string empreinte_ = okavix::plateforme::empreinteSha256(installeur_);
};

}  // namespace

TEST_F(MisesAJourWindows, InstalleurVerifieDeplaceEtLanceDepuisUnDossierAccentue) {
  ecrire(dossier_ / "servi" / "installeur", installeur_);
  const std::string adresse = "https://www.okavix.app/telechargements/installeur";
  const auto reponse = telechargerEtLancerMaj({adresse, "Setup_2.2.0", empreinte_});
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();

  const fs::path cible = updates() / "Setup_2.2.0.exe";
  const json lue = json::parse(reponse.valeur());
  EXPECT_EQ(lue["path"], cheminEnUtf8(cible));
  EXPECT_NE(lue["path"].get<std::string>().find("Données locales de Zoé"), std::string::npos);
  EXPECT_EQ(lue["sha256"], empreinte_);
  EXPECT_EQ(lue["message"], messageInstalleurLance(okavix::plateforme::kTypeInstalleur));
  EXPECT_EQ(lireTout(cible), installeur_);
  EXPECT_EQ(fichiersUpdates(), std::vector<std::string>{"Setup_2.2.0.exe"});
  EXPECT_TRUE(installeurLance());

  // curl.exe received the exact vector, its output file in the accented folder, never the installer's name.
  const auto recus = appels();
  ASSERT_EQ(recus.size(), 1u);
  ASSERT_EQ(recus[0].size(), 17u);
  const std::string& sortie = recus[0][15];  // after "-o"
  const fs::path temporaire = fs::path(std::u8string(sortie.begin(), sortie.end()));
  auto attendus = argumentsTelechargement(sortie, adresse);
  attendus.erase(attendus.begin());
  EXPECT_EQ(recus[0], attendus);
  EXPECT_EQ(temporaire.parent_path(), updates());
  EXPECT_NE(temporaire, cible);
}

TEST_F(MisesAJourWindows, EchecsSupprimesSansTrace) {
  const std::string court = installeur_.substr(0, 500);
  ecrire(dossier_ / "servi" / "court", court);
  ecrire(dossier_ / "servi" / "installeur", installeur_);
  ecrire(dossier_ / "servi" / "texte", std::string(4096, 'x'));
  struct Cas {
    const char* chemin;
    std::string attendue;
    std::string_view erreur;
  };
  const Cas cas[] = {
      {"absent", empreinte_, kTelechargementInterrompu},
      {"court", okavix::plateforme::empreinteSha256(court), kInstalleurInvalide},
      {"texte", okavix::plateforme::empreinteSha256(std::string(4096, 'x')), kInstalleurInvalide},  // not "MZ": not a Windows program
      {"installeur", okavix::plateforme::empreinteSha256("autre chose"), kEmpreinteRefusee},
  };
  for (const auto& c : cas) {
    // An unchecked file left under the installer's name by an older download goes as well.
    fs::create_directories(updates());
    ecrire(updates() / "setup.exe", "ancien");
    const auto reponse = telechargerEtLancerMaj({std::string("https://www.okavix.app/") + c.chemin, "setup", c.attendue});
    ASSERT_FALSE(reponse.ok()) << c.chemin;
    EXPECT_EQ(reponse.erreur(), c.erreur) << c.chemin;
    EXPECT_TRUE(fichiersUpdates().empty()) << c.chemin;
  }
  EXPECT_EQ(appels().size(), 4u);
  EXPECT_FALSE(fs::exists(temoin()));
}

TEST_F(MisesAJourWindows, ManifesteLuDeLaSortieDeCurl) {
  ecrire(dossier_ / "servi" / "manifest", "\r\n  {\"ok\":true,\"latest_version\":\"2.2.0\"}  \r\n");
  const std::string adresse = "https://www.okavix.app/wp-json/okavix/v2/update/manifest";
  struct Cas {
    std::string adresse;
    json attendu;
  };
  const Cas cas[] = {
      {adresse, {{"status", 200}, {"body", R"({"ok":true,"latest_version":"2.2.0"})"}, {"error", ""}}},
      {adresse + "?app=absent", {{"status", 404}, {"body", "absent"}, {"error", ""}}},
  };
  for (const auto& c : cas) {
    const auto reponse = verifierManifesteMajHttp(c.adresse);
    ASSERT_TRUE(reponse.ok()) << reponse.erreur();
    EXPECT_EQ(json::parse(reponse.valeur()), c.attendu) << c.adresse;
  }
  const auto recus = appels();
  ASSERT_EQ(recus.size(), 2u);
  auto attendus = argumentsManifeste(adresse);
  attendus.erase(attendus.begin());
  EXPECT_EQ(recus[0], attendus);
}

#endif  // _WIN32
