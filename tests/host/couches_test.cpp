// The host's layers, from the floor up: platform ← commun ← fichiers/assets/wifi ← fenetre ← main.
// A folder of src/ may include its own headers and those of the folders listed for it, never one
// above it, so the platform layer stays usable by everything and uses nothing of ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "config" is the generated build configuration (config_build.hpp).
const std::map<std::string, std::set<std::string>> kDependancesAutorisees{
    {"platform", {}},
    {"commun", {}},
    {"fichiers", {"platform", "commun", "config"}},
    {"assets", {"platform", "commun", "config"}},
    {"wifi", {"platform", "commun", "config", "fichiers"}},
    {"mises_a_jour", {"platform", "commun", "config", "fichiers"}},
    {"fenetre", {"platform", "commun", "config", "fichiers", "assets"}},
    // The Windows window: WebView2 instead of WebKitGTK, over the same pure rules of fenetre/.
    {"fenetre_windows", {"platform", "commun", "config", "fichiers", "assets", "fenetre"}},
    {"main", {"platform", "commun", "config", "fichiers", "assets", "wifi", "mises_a_jour", "fenetre", "fenetre_windows"}},
};

/** The layer an include names: the first folder of its path, or "config" for the generated header. */
std::string coucheIncluse(const std::string& inclusion) {
  if (inclusion == "config_build.hpp") return "config";
  const auto barre = inclusion.find('/');
  return barre == std::string::npos ? std::string() : inclusion.substr(0, barre);
}

/** True when a file of the folder `dossier` may write `#include "inclusion"`. */
bool inclusionAutorisee(const std::string& dossier, const std::string& inclusion) {
  const auto regle = kDependancesAutorisees.find(dossier);
  if (regle == kDependancesAutorisees.end()) return false;  // a new folder needs its line above
  const std::string couche = coucheIncluse(inclusion);
  return couche == dossier || regle->second.contains(couche);
}

}  // namespace

TEST(Couches, RegleDesInclusions) {
  struct Cas {
    const char* dossier;
    const char* inclusion;
    bool autorisee;
  };
  const Cas cas[] = {
      {"main", "fenetre/fenetre_principale.hpp", true},
      {"main", "wifi/wifi_runtime.hpp", true},
      {"fenetre", "assets/magasin_assets.hpp", true},
      {"fenetre", "main/commandes.hpp", false},  // the window is handed the command table, it does not reach up
      {"platform", "main/commandes.hpp", false},
      {"platform", "assets/magasin_assets.hpp", false},
      {"platform", "commun/resultat.hpp", false},
      {"platform", "config_build.hpp", false},
      {"platform", "platform/plateforme.hpp", true},
      {"commun", "platform/plateforme.hpp", false},
      {"fichiers", "platform/plateforme.hpp", true},
      {"fichiers", "wifi/etat_collaboration.hpp", false},
      {"assets", "fichiers/nom_fichier.hpp", false},
      {"wifi", "fichiers/nom_fichier.hpp", true},
      {"wifi", "fenetre/origine_page.hpp", false},
      {"wifi", "main/commandes.hpp", false},
      {"wifi", "../main/commandes.hpp", false},
      {"fenetre_windows", "fenetre/origine_page.hpp", true},
      {"fenetre_windows", "main/commandes.hpp", false},
      {"fenetre", "fenetre_windows/page_webview2.hpp", false},
      {"nouveau", "platform/plateforme.hpp", false},
  };
  for (const auto& c : cas) EXPECT_EQ(inclusionAutorisee(c.dossier, c.inclusion), c.autorisee) << c.dossier << " → " << c.inclusion;
}

TEST(Couches, SourcesDuProgramme) {
  const fs::path src = fs::path(OKAVIX_SOURCE_DIR) / "src";
  const std::regex directive(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> contraires;
  std::size_t fichiers = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string extension = e.path().extension().string();
    if (extension != ".cpp" && extension != ".hpp" && extension != ".h") continue;
    ++fichiers;
    const fs::path relatif = fs::relative(e.path(), src);
    const std::string dossier = relatif.begin()->string();
    std::ifstream flux(e.path());
    std::string ligne;
    for (int numero = 1; std::getline(flux, ligne); ++numero) {
      std::smatch m;
      if (std::regex_search(ligne, m, directive) && !inclusionAutorisee(dossier, m[1])) {
        contraires.push_back(relatif.generic_string() + ":" + std::to_string(numero) + " includes \"" +
                             m[1].str() + "\"");
      }
    }
  }
  ASSERT_GT(fichiers, 0u) << src;
  std::string liste;
  for (const auto& c : contraires) liste += "\n  " + c;
  EXPECT_TRUE(contraires.empty()) << "includes against the host's layers:" << liste;
}
