/*
 * Holds the pure helpers that telechargerEtLancerMaj uses. They normalise the expected digest,
 * derive the installer's file name, check a downloaded file's size, header and digest in that
 * order, and build the success text. None of them touches the file system.
 */
#include "mises_a_jour/installeur_maj.hpp"

#include <algorithm>

#include "fichiers/nom_fichier.hpp"
#include "mises_a_jour/curl_maj.hpp"

namespace okavix::mises_a_jour {

namespace {

// Only ASCII A to Z are lowered. Every other byte, including the bytes of UTF-8 sequences, passes
// through unchanged, whatever the locale.
char minuscule(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string enMinuscules(std::string_view texte) {
  std::string resultat(texte);
  std::transform(resultat.begin(), resultat.end(), resultat.begin(), minuscule);
  return resultat;
}

}  // namespace

std::string normaliserEmpreinte(std::string_view sha256Attendu) { return enMinuscules(rogner(sha256Attendu)); }

std::string nomInstalleur(std::string_view nomFichier, const plateforme::TypeInstalleur& type) {
  const std::string parDefaut = "okavix-update-setup" + std::string(type.extension);
  std::string nom = fichiers::assainirNom(nomFichier, parDefaut);
  const std::string extension = enMinuscules(type.extension);
  // The comparison ignores case, but the given case is kept. With an extension of ".exe",
  // "Setup.EXE" stays as it is and "setup" becomes "setup.exe".
  if (!enMinuscules(nom).ends_with(extension)) nom += type.extension;
  return nom;
}

Statut controlerInstalleur(std::string_view contenu, std::string_view empreinteCalculee,
                           std::string_view empreinteAttendue, const plateforme::TypeInstalleur& type) {
  // Size and header are checked before the digest, so a file that is not an installer gets the
  // invalid-installer message rather than the digest refusal.
  if (contenu.size() < kTailleMinimale || !contenu.starts_with(type.entete)) {
    return erreur(std::string(kInstalleurInvalide));
  }
  // This is a plain equality test; both digests are lower-case hexadecimal by this point.
  if (empreinteCalculee != empreinteAttendue) return erreur(std::string(kEmpreinteRefusee));
  return succes();
}

std::string messageInstalleurLance(const plateforme::TypeInstalleur& type) {
  return std::string(type.libelle) + " vérifié (SHA-256 conforme) et lancé. Vos dossiers, votre journal et vos réglages restent entièrement "
         "conservés.";
}

}  // namespace okavix::mises_a_jour
