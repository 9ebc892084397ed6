// The two outward commands: saving a file into the user's documents, opening an allowed link.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "config_build.hpp"

namespace okavix::fichiers {

struct DemandeEnregistrement {
  std::string dossierApp;
  std::string nomFichier;
  std::string contenuBase64;
  bool ouvrirApres = false;
};

/** Writes the decoded content; the full path, or the French error text. */
Resultat<std::filesystem::path> enregistrerFichierLocal(const DemandeEnregistrement& demande);

/** True when the address starts, byte for byte, with one of the allowed prefixes. */
bool lienAutorise(std::string_view url);

inline const std::string kRefusLien = "Seule l'ouverture volontaire de WhatsApp ou des pages officielles " +
                                      std::string(config::kAuteur) + " est autorisée.";

/** Nothing on success, or the French error text. */
Statut ouvrirUrlExterne(const std::string& url);

}  // namespace okavix::fichiers
