// The platform layer: every operating-system-specific facility the host uses.
// plateforme_linux.cpp implements it for Linux, plateforme_windows.cpp for Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace okavix::plateforme {

/** The user's home folder (USERPROFILE on Windows, $HOME here), when set. */
std::optional<std::filesystem::path> dossierUtilisateur();

/** The per-user local application data folder (LOCALAPPDATA; $XDG_DATA_HOME or ~/.local/share). */
std::optional<std::filesystem::path> dossierDonneesLocales();

/** The per-user cache folder ($XDG_CACHE_HOME or ~/.cache), when a home is known. */
std::optional<std::filesystem::path> dossierCache();

/** The system's temporary folder. */
std::filesystem::path dossierTemporaire();

/**
 * Starts a program detached from this process with an argument vector (never through a shell)
 * and does not wait for it. Returns the system's error text when it cannot be started.
 */
std::optional<std::string> lancerDetache(const std::vector<std::string>& argv);

/** Opens a file or address with the program the system associates with it, without waiting. */
std::optional<std::string> ouvrirAvecProgrammeAssocie(const std::string& cheminOuAdresse);

struct ResultatProgramme {
  int codeSortie = -1;
  std::string sortie;          // standard output
  std::string erreurs;         // standard error
  std::optional<std::string> erreurLancement;
};

/**
 * Runs a program found through the executable search path with an argument vector (never a
 * shell), waits for it to end and captures its standard output and error.
 */
ResultatProgramme executerEtCapturer(const std::vector<std::string>& argv);

/**
 * How to start one of the system's own command-line programs ("curl"): on Windows its full path in
 * the system folder (the search path would look in the program's folder and the current folder
 * first); here its name, found through the search path of the user's session.
 */
std::string programmeDuSysteme(std::string_view nom);

/** This system's name as the front end sends it with an update check ("linux", "windows"). */
#ifdef _WIN32
inline constexpr std::string_view kNomPlateforme = "windows";
#else
inline constexpr std::string_view kNomPlateforme = "linux";
#endif

/**
 * What an update installs on this system: the program ships and upgrades as this kind of file.
 * Windows: our setup program, a ".exe" starting with "MZ", started directly (it upgrades the
 * installed program in place). Here: our Debian package, an "ar" archive whose first member is
 * "debian-binary", handed to the desktop's package installer (never run by the program itself,
 * never as root).
 */
struct TypeInstalleur {
  std::string_view libelle;    // shown to the user: "{libelle} vérifié (SHA-256 conforme)…"
  std::string_view extension;  // compared without case, appended when missing
  std::string_view entete;     // the file's first bytes
};
#ifdef _WIN32
inline constexpr TypeInstalleur kTypeInstalleur{"Installeur Windows", ".exe", "MZ"};
#else
inline constexpr TypeInstalleur kTypeInstalleur{"Paquet Linux", ".deb", "!<arch>\ndebian-binary"};
#endif

/**
 * Starts a verified update without waiting; the error text on failure. Windows: the setup program
 * itself, with no arguments. Here: the package given, as one argument, to the system's opener
 * (xdg-open), which hands it to the desktop's package installer.
 */
std::optional<std::string> lancerInstalleur(const std::filesystem::path& chemin);

/** A path as UTF-8 text on every system (path::string() is the ANSI code page on Windows). */
inline std::string cheminEnUtf8(const std::filesystem::path& chemin) {
  const auto texte = chemin.u8string();
  return std::string(texte.begin(), texte.end());
}

/** Fills n bytes from the system's cryptographic random source; false when it fails. */
bool octetsAleatoires(unsigned char* octets, std::size_t n);

/** The simple Unicode lower case of one code point (the system's full case tables). */
char32_t minusculeUnicode(char32_t c);

/**
 * Writes a file only its owner may read or write, through a temporary file in the same folder
 * moved over the old one: a crash leaves the old or the new content, never a mix.
 */
bool ecrireFichierPrive(const std::filesystem::path& chemin, std::string_view contenu);

/**
 * Makes freed blocks of a long-running server go back to the system: every large block is mapped on
 * its own and unmapped when freed (never kept for reuse), and few allocation pools are kept, so the
 * process's resident memory follows what is held rather than the highest it ever held anywhere.
 */
void rendreGrandsBlocsAuSysteme();

/** The system's last error as text (errno here). */
std::string texteErreurSysteme(int code);

}  // namespace okavix::plateforme
