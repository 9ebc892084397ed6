// The two outward commands: saving a file into the user's documents, opening an allowed link.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace okavix::fichiers {

struct DemandeEnregistrement {
  std::string dossierApp;
  std::string nomFichier;
  std::string contenuBase64;
  bool ouvrirApres = false;
};

/** Writes the decoded content; the full path, or the French error text. */
std::variant<std::filesystem::path, std::string> enregistrerFichierLocal(const DemandeEnregistrement& demande);

/** True when the address starts, byte for byte, with one of the allowed prefixes. */
bool lienAutorise(std::string_view url);

inline constexpr std::string_view kRefusLien =
    "Seule l'ouverture volontaire de WhatsApp ou des pages officielles OKAVIX est autorisée.";

/** Nothing on success, or the French error text. */
std::optional<std::string> ouvrirUrlExterne(const std::string& url);

}  // namespace okavix::fichiers
