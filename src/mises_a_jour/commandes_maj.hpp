// The two update commands: fetch the manifest, and download, check and start an installer.
// Both run curl with an argument vector and are meant for a worker thread (task commands).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "commun/resultat.hpp"

namespace okavix::mises_a_jour {

/**
 * {"status", "body", "error"} as JSON text. Network failures are answered inside (status 0 and
 * curl's error text), so the front end can try its next address; a refused address is an error.
 */
Resultat<std::string> verifierManifesteMajHttp(const std::string& url);

struct DemandeInstalleur {
  std::string url;
  std::string nomFichier;
  std::string sha256Attendu;
};

/**
 * Downloads to a name unique to the call, checks size, header and digest, then moves the file to
 * its final name and starts it. {"ok", "path", "sha256", "message"} as JSON text, or the French
 * error; nothing unchecked ever stays under the installer's name. One download at a time.
 */
Resultat<std::string> telechargerEtLancerMaj(const DemandeInstalleur& demande);

/** "updates" in the maker's folder under the local data folder, else under the temporary folder. */
std::filesystem::path dossierMisesAJour(const std::optional<std::filesystem::path>& donneesLocales,
                                        const std::filesystem::path& temporaire);

/** Ending of the temporary names of downloads in progress (removed at the start of each call). */
inline constexpr std::string_view kSuffixeTemporaire = ".telechargement";

}  // namespace okavix::mises_a_jour
