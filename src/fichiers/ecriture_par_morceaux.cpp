/*
 * Writes a file in chunks sent one by one: ouvrir creates a hidden temporary file in the target
 * folder and returns a random identifier, ajouter appends base64-decoded bytes, and terminer
 * closes it and renames it over the target. Any failure calls abandonner, which closes and deletes
 * the temporary file and forgets the identifier. A bounded number of writes stay open; the oldest
 * is dropped to make room. ecrituresEnCours gives the single process-wide instance.
 */
#include "fichiers/ecriture_par_morceaux.hpp"

#include <array>
#include <cerrno>
#include <system_error>

#include "fichiers/nom_fichier.hpp"
#include "platform/plateforme.hpp"

namespace okavix::fichiers {

namespace {

// 16 random bytes become 32 lowercase hex characters, two per byte, high nibble first.
Resultat<std::string> identifiantAleatoire() {
  std::array<unsigned char, 16> octets{};
  if (!plateforme::octetsAleatoires(octets.data(), octets.size())) return erreur("Écriture fichier impossible : aléa indisponible");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texte;
  for (unsigned char o : octets) {
    texte += kHex[o >> 4];
    texte += kHex[o & 0xF];
  }
  return texte;
}

// Reads errno, so callers reset it before the operation being reported.
std::string erreurEcriture() { return "Écriture fichier impossible : " + plateforme::texteErreurSysteme(errno); }

}  // namespace

// Abandons every pending write, deleting each temporary file.
EcrituresParMorceaux::~EcrituresParMorceaux() {
  while (!ecritures_.empty()) abandonner(ecritures_.begin()->first);
}

Resultat<std::string> EcrituresParMorceaux::ouvrir(const DebutEcriture& debut) {
  // At the limit, the write with the smallest ordre, the first opened, is abandoned before the new
  // one is made.
  if (ecritures_.size() >= kMaxEnCours) {
    auto plusAncienne = ecritures_.begin();
    for (auto it = ecritures_.begin(); it != ecritures_.end(); ++it) {
      if (it->second->ordre < plusAncienne->second->ordre) plusAncienne = it;
    }
    abandonner(std::string(plusAncienne->first));
  }
  const std::string dossier = assainirNom(debut.dossierApp, kDossierParDefaut);
  const std::string fichier = assainirNom(debut.nomFichier, kFichierParDefaut);
  // The base folder is chosen from the user, local data and temporary folders.
  const auto base =
      dossierDeBase(plateforme::dossierUtilisateur(), plateforme::dossierDonneesLocales(), plateforme::dossierTemporaire());
  const auto cible = base / dossier;
  std::error_code cause;
  std::filesystem::create_directories(cible, cause);
  if (cause) return erreur("Création dossier impossible : " + cause.message());

  auto identifiant = identifiantAleatoire();
  if (!identifiant) return erreur(identifiant.erreur());
  auto ecriture = std::make_unique<Ecriture>();
  ecriture->cible = cible / fichier;
  // A leading dot hides it on Linux; the name ends in ".partiel" so nobody takes it for the file.
  ecriture->temporaire = cible / ("." + fichier + "." + identifiant.valeur().substr(0, 8) + ".partiel");
  // A per-object counter, increasing with each ouvrir, that ranks writes by age.
  ecriture->ordre = prochainOrdre_++;
  errno = 0;
  ecriture->sortie.open(ecriture->temporaire, std::ios::binary | std::ios::trunc);
  if (!ecriture->sortie) return erreur(erreurEcriture());
  // The full 32-character identifier is the key; the file name uses only its first 8.
  ecritures_.emplace(identifiant.valeur(), std::move(ecriture));
  return identifiant.valeur();
}

Statut EcrituresParMorceaux::ajouter(std::string_view identifiant, std::string_view contenuBase64) {
  const auto it = ecritures_.find(identifiant);
  if (it == ecritures_.end()) return erreur("Écriture fichier impossible : enregistrement inconnu ou abandonné");
  // Strict decoding: a bad chunk abandons the whole write, not just this chunk.
  const auto octets = decoderBase64Strict(contenuBase64);
  if (!octets) {
    abandonner(identifiant);
    return erreur(octets.erreur());
  }
  errno = 0;
  auto& sortie = it->second->sortie;
  sortie.write(octets.valeur().data(), static_cast<std::streamsize>(octets.valeur().size()));
  if (!sortie) {
    const std::string texte = erreurEcriture();
    abandonner(identifiant);
    return erreur(texte);
  }
  return succes();
}

Resultat<std::filesystem::path> EcrituresParMorceaux::terminer(std::string_view identifiant, bool ouvrirApres) {
  const auto it = ecritures_.find(identifiant);
  if (it == ecritures_.end()) return erreur("Écriture fichier impossible : enregistrement inconnu ou abandonné");
  Ecriture& ecriture = *it->second;
  errno = 0;
  // Closing flushes the data, so a late write error shows up here.
  ecriture.sortie.close();
  if (!ecriture.sortie) {
    const std::string texte = erreurEcriture();
    abandonner(identifiant);
    return erreur(texte);
  }
  std::error_code cause;
  // The rename stays within one folder, so the target gets the whole file at once.
  std::filesystem::rename(ecriture.temporaire, ecriture.cible, cause);
  if (cause) {
    // Some systems refuse to rename over an existing file: the older file goes first.
    std::error_code ignore;
    std::filesystem::remove(ecriture.cible, ignore);
    cause.clear();
    std::filesystem::rename(ecriture.temporaire, ecriture.cible, cause);
  }
  if (cause) {
    const std::string texte = "Écriture fichier impossible : " + cause.message();
    abandonner(identifiant);
    return erreur(texte);
  }
  const auto chemin = ecriture.cible;
  // Erasing destroys the Ecriture, so its target path is copied first.
  ecritures_.erase(it);
  // The file is kept even if opening it fails.
  if (ouvrirApres) (void)plateforme::ouvrirAvecProgrammeAssocie(plateforme::cheminEnUtf8(chemin));
  return chemin;
}

void EcrituresParMorceaux::abandonner(std::string_view identifiant) {
  const auto it = ecritures_.find(identifiant);
  if (it == ecritures_.end()) return;
  it->second->sortie.close();
  std::error_code ignore;
  // Removal errors are ignored; the identifier is forgotten either way.
  std::filesystem::remove(it->second->temporaire, ignore);
  ecritures_.erase(it);
}

EcrituresParMorceaux& ecrituresEnCours() {
  // A function-local static, made on first use and destroyed at program exit, which abandons any
  // unfinished write.
  static EcrituresParMorceaux ecritures;
  return ecritures;
}

}  // namespace okavix::fichiers
