#include "fichiers/export_fichier.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "config_build.hpp"
#include "fichiers/nom_fichier.hpp"
#include "platform/plateforme.hpp"

namespace okavix::fichiers {

std::variant<std::filesystem::path, std::string> enregistrerFichierLocal(const DemandeEnregistrement& demande) {
  using Resultat = std::variant<std::filesystem::path, std::string>;
  const std::string dossier = assainirNom(demande.dossierApp, kDossierParDefaut);
  const std::string fichier = assainirNom(demande.nomFichier, kFichierParDefaut);

  auto decode = decoderBase64Strict(demande.contenuBase64);
  if (decode.index() == 1) return Resultat(std::in_place_index<1>, std::get<1>(decode));
  const std::string& octets = std::get<0>(decode);

  const auto base = dossierDeBase(plateforme::dossierUtilisateur(), plateforme::dossierDonneesLocales(),
                                  plateforme::dossierTemporaire());
  const auto cible = base / dossier;
  std::error_code erreur;
  std::filesystem::create_directories(cible, erreur);
  if (erreur) return Resultat(std::in_place_index<1>, "Création dossier impossible : " + erreur.message());

  const auto chemin = cible / fichier;
  errno = 0;
  std::ofstream sortie(chemin, std::ios::binary | std::ios::trunc);
  if (!sortie) {
    return Resultat(std::in_place_index<1>, "Écriture fichier impossible : " + plateforme::texteErreurSysteme(errno));
  }
  sortie.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  sortie.close();
  if (!sortie) {
    return Resultat(std::in_place_index<1>, "Écriture fichier impossible : " + plateforme::texteErreurSysteme(errno));
  }

  if (demande.ouvrirApres) {
    // Whether a viewer starts or not does not change the result.
    (void)plateforme::ouvrirAvecProgrammeAssocie(chemin.string());
  }
  return Resultat(std::in_place_index<0>, chemin);
}

bool lienAutorise(std::string_view url) {
  for (std::string_view prefixe : config::kLiensExternesAutorises) {
    if (url.substr(0, prefixe.size()) == prefixe) return true;
  }
  return false;
}

std::optional<std::string> ouvrirUrlExterne(const std::string& url) {
  if (!lienAutorise(url)) return std::string(kRefusLien);
  if (auto erreur = plateforme::ouvrirAvecProgrammeAssocie(url)) return "Ouverture externe impossible : " + *erreur;
  return std::nullopt;
}

}  // namespace okavix::fichiers
