// The platform layer: every operating-system-specific facility the host uses.
// plateforme_linux.cpp implements it for Linux; a Windows implementation is one more file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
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
  std::optional<std::string> erreurLancement;
};

/** Runs a program with an argument vector and captures its standard output. */
ResultatProgramme executerEtCapturer(const std::vector<std::string>& argv);

/** The system's last error as text (errno here). */
std::string texteErreurSysteme(int code);

}  // namespace okavix::plateforme
