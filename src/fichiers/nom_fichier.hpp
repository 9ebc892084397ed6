// Pure rules of local file export: name sanitising, strict base64, base folder choice.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commun/resultat.hpp"
#include "config_build.hpp"

namespace okavix::fichiers {

/** The maker's name: the folder of every export whose own name sanitises to nothing. */
inline constexpr std::string_view kDossierParDefaut = config::kAuteur;
inline constexpr std::string_view kFichierParDefaut = "document-okavix.pdf";

/**
 * Keeps ASCII letters, digits, space, "_", "-" and "."; maps anything else to "_"; trims white
 * space, then leading and trailing dots. Empty, still holding "..", or a Windows device name
 * ("NUL.pdf", "CON", "COM1"…, on every system) gives the default.
 */
std::string assainirNom(std::string_view nom, std::string_view parDefaut);

/** Standard base64, no white space; stops at the first "="; "Caractère base64 invalide" otherwise. */
Resultat<std::string> decoderBase64Strict(std::string_view texte);
inline constexpr std::string_view kErreurBase64 = "Caractère base64 invalide";

/**
 * Base folder of exports: the user folder + "Documents", else the local data folder itself,
 * else the temporary folder.
 */
std::filesystem::path dossierDeBase(const std::optional<std::filesystem::path>& utilisateur,
                                    const std::optional<std::filesystem::path>& donneesLocales,
                                    const std::filesystem::path& temporaire);

}  // namespace okavix::fichiers
