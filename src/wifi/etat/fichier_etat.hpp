// The state file: sessions, accepted operation ids and the revision, kept across restarts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

/** Folder name made from the package identifier ("com.okavix.app" when nothing usable is left). */
std::string nomDossierEtat(std::string_view identifiantPaquet);

/** {local data folder}/OKAVIX/{folder name}/wifi_state.json. */
std::filesystem::path cheminFichierEtat(const std::filesystem::path& dossierDonnees, std::string_view identifiantPaquet);

/** The state file of this application: its folder is always the application's own identifier. */
std::filesystem::path cheminFichierEtatApplication(const std::filesystem::path& dossierDonnees);

/** The parsed file, or nothing when it is missing, unreadable or not JSON. */
std::optional<Json> lireFichierEtat(const std::filesystem::path& chemin);

/**
 * Writes the file so that it is either the old or the new content, never half of one: a private
 * temporary file (owner read/write only) in the same folder, then renamed over the old.
 * The file holds live session tokens, hence the permissions. False on failure (the caller ignores it).
 */
bool ecrireFichierEtat(const std::filesystem::path& chemin, const std::string& contenu);

}  // namespace okavix::wifi
