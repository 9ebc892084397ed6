/*
 * Carries out the two outward commands: writing a base64 payload under the user's documents
 * folder, and handing an address to the associated program when it matches an allowed prefix. A
 * save sanitises both names and decodes the content before touching the disk. It then creates the
 * folder and truncates and writes the file in one go.
 */
#include "fichiers/export_fichier.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "config_build.hpp"
#include "fichiers/nom_fichier.hpp"
#include "platform/plateforme.hpp"

namespace okavix::fichiers {

Resultat<std::filesystem::path> enregistrerFichierLocal(const DemandeEnregistrement& demande) {
  const std::string dossier = assainirNom(demande.dossierApp, kDossierParDefaut);
  const std::string fichier = assainirNom(demande.nomFichier, kFichierParDefaut);

  // Decoding comes first, so invalid base64 fails before any folder or file is created.
  const auto decode = decoderBase64Strict(demande.contenuBase64);
  if (!decode) return erreur(decode.erreur());
  const std::string& octets = decode.valeur();

  const auto base = dossierDeBase(plateforme::dossierUtilisateur(), plateforme::dossierDonneesLocales(),
                                  plateforme::dossierTemporaire());
  const auto cible = base / dossier;
  std::error_code cause;
  std::filesystem::create_directories(cible, cause);
  if (cause) return erreur("Création dossier impossible : " + cause.message());

  const auto chemin = cible / fichier;
  // Cleared so that the error text reflects the open or write failure, not an errno left over from
  // earlier calls.
  errno = 0;
  std::ofstream sortie(chemin, std::ios::binary | std::ios::trunc);
  if (!sortie) {
    return erreur("Écriture fichier impossible : " + plateforme::texteErreurSysteme(errno));
  }
  sortie.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  sortie.close();
  // Checked after close, so a failed flush of buffered bytes is also reported as a write failure.
  if (!sortie) {
    return erreur("Écriture fichier impossible : " + plateforme::texteErreurSysteme(errno));
  }

  if (demande.ouvrirApres) {
    // Whether a viewer starts or not does not change the result.
    (void)plateforme::ouvrirAvecProgrammeAssocie(plateforme::cheminEnUtf8(chemin));
  }
  return chemin;
}

bool lienAutorise(std::string_view url) {
  for (std::string_view prefixe : config::kLiensExternesAutorises) {
    if (url.substr(0, prefixe.size()) == prefixe) return true;
  }
  return false;
}

Statut ouvrirUrlExterne(const std::string& url) {
  if (!lienAutorise(url)) return erreur(kRefusLien);
  if (auto cause = plateforme::ouvrirAvecProgrammeAssocie(url)) return erreur("Ouverture externe impossible : " + *cause);
  return succes();
}

}  // namespace okavix::fichiers
