// The curl program as the update commands run it: exact argument vectors (never a shell) and the
// reading of the manifest fetch's output. No I/O here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace okavix::mises_a_jour {

/** The system's curl (on Windows by its full path in the system folder, never the search path). */
inline constexpr std::string_view kProgrammeCurl = "curl";

/**
 * Largest answers curl accepts, in bytes: a manifest is a few kilobytes, an installer some tens
 * of megabytes, and both are read whole into memory. Larger ones fail like any broken transfer.
 */
inline constexpr std::string_view kTailleMaxManifeste = "1048576";         // 1 MiB
inline constexpr std::string_view kTailleMaxTelechargement = "1073741824";  // 1 GiB
inline constexpr std::string_view kAgentUtilisateur = "OKAVIX-App/2.1";

/** curl's limits, in seconds: it gives up by itself, so the host never waits longer. */
inline constexpr std::string_view kDelaiManifeste = "12";
inline constexpr std::string_view kDelaiTelechargement = "180";

/**
 * Fetch of the manifest: the body, then a line feed and the final HTTP status on stdout. Like the
 * download, https only, redirects included, and limited in size.
 */
std::vector<std::string> argumentsManifeste(std::string_view url);

/** Download into `fichier`; an HTTP error status is a failure (--fail). */
std::vector<std::string> argumentsTelechargement(std::string_view fichier, std::string_view url);

/** Trimmed of ASCII white space at both ends. */
std::string_view rogner(std::string_view texte);

struct SortieManifeste {
  std::uint16_t status = 0;
  std::string body;
};

/**
 * Splits the fetch's standard output at its last line feed: the trimmed part before is the body,
 * the part after is the status (unsigned 16-bit decimal, optional "+", else 0). No line feed: the
 * whole output is the body and the status is 0.
 */
SortieManifeste lireSortieManifeste(std::string_view sortie);

/** An unsigned 16-bit decimal with an optional leading "+", or 0. */
std::uint16_t lireStatut(std::string_view texte);

}  // namespace okavix::mises_a_jour
