// Saving a large file in pieces: a backup of a large office is hundreds of megabytes, which as one
// base64 argument would be copied several times over in the page, the bridge and here. The pieces
// go to a hidden file beside the target, which replaces the target only once all of it is
// written: an interrupted save never leaves a truncated file under the real name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace okavix::fichiers {

struct DebutEcriture {
  std::string dossierApp;
  std::string nomFichier;
};

class EcrituresParMorceaux {
 public:
  /** Saves started and neither finished nor abandoned; the oldest is abandoned past this. */
  static constexpr std::size_t kMaxEnCours = 4;

  EcrituresParMorceaux() = default;
  EcrituresParMorceaux(const EcrituresParMorceaux&) = delete;
  EcrituresParMorceaux& operator=(const EcrituresParMorceaux&) = delete;
  /** Removes the hidden files of saves never finished. */
  ~EcrituresParMorceaux();

  /** Creates the folder and the hidden file; the save's identifier, or the French error text. */
  Resultat<std::string> ouvrir(const DebutEcriture& debut);
  /** Appends a piece given as base64 (the save command's rules); a failure abandons the save. */
  Statut ajouter(std::string_view identifiant, std::string_view contenuBase64);
  /** Puts the written file under its name (replacing an older one); its full path. */
  Resultat<std::filesystem::path> terminer(std::string_view identifiant, bool ouvrirApres);
  /** Forgets the save and removes its hidden file; unknown identifiers are ignored. */
  void abandonner(std::string_view identifiant);

  std::size_t enCours() const { return ecritures_.size(); }

 private:
  struct Ecriture {
    std::filesystem::path cible;
    std::filesystem::path temporaire;
    std::ofstream sortie;
    unsigned long long ordre = 0;
  };
  std::map<std::string, std::unique_ptr<Ecriture>, std::less<>> ecritures_;
  unsigned long long prochainOrdre_ = 0;
};

/** The program's one set of saves in progress (commands run on the window's thread). */
EcrituresParMorceaux& ecrituresEnCours();

}  // namespace okavix::fichiers
