#include "wifi/etat/fichier_etat.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "config_build.hpp"
#include "fichiers/nom_fichier.hpp"
#include "platform/plateforme.hpp"

namespace okavix::wifi {

namespace {
constexpr std::string_view kDossierParDefaut = "com.okavix.app";
}  // namespace

std::string nomDossierEtat(std::string_view identifiantPaquet) {
  // The same rule as every exported file name.
  return fichiers::assainirNom(identifiantPaquet, kDossierParDefaut);
}

std::filesystem::path cheminFichierEtat(const std::filesystem::path& dossierDonnees,
                                        std::string_view identifiantPaquet) {
  return dossierDonnees / "OKAVIX" / nomDossierEtat(identifiantPaquet) / "wifi_state.json";
}

std::filesystem::path cheminFichierEtatApplication(const std::filesystem::path& dossierDonnees) {
  // Never the name a snapshot gives, nor the default before any snapshot: what was kept is found
  // again by the next start, which reads the file before it knows any snapshot.
  return cheminFichierEtat(dossierDonnees, config::kIdentifiantApplication);
}

std::optional<Json> lireFichierEtat(const std::filesystem::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  if (!entree) return std::nullopt;
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  Json fichier = Json::parse(contenu.str(), nullptr, false);
  if (fichier.is_discarded()) return std::nullopt;
  return fichier;
}

bool ecrireFichierEtat(const std::filesystem::path& chemin, const std::string& contenu) {
  std::error_code erreur;
  std::filesystem::create_directories(chemin.parent_path(), erreur);
  return plateforme::ecrireFichierPrive(chemin, contenu);
}

}  // namespace okavix::wifi
