#include "platform/plateforme.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace okavix::plateforme {

namespace {

std::optional<std::string> variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (valeur == nullptr || *valeur == '\0') return std::nullopt;
  return std::string(valeur);
}

std::vector<char*> versArgv(const std::vector<std::string>& argv) {
  std::vector<char*> resultat;
  resultat.reserve(argv.size() + 1);
  for (const auto& a : argv) resultat.push_back(const_cast<char*>(a.c_str()));
  resultat.push_back(nullptr);
  return resultat;
}

}  // namespace

std::string texteErreurSysteme(int code) { return std::strerror(code); }

std::optional<std::filesystem::path> dossierUtilisateur() {
  if (auto home = variable("HOME")) return std::filesystem::path(*home);
  return std::nullopt;
}

std::optional<std::filesystem::path> dossierDonneesLocales() {
  if (auto xdg = variable("XDG_DATA_HOME")) return std::filesystem::path(*xdg);
  if (auto home = dossierUtilisateur()) return *home / ".local" / "share";
  return std::nullopt;
}

std::optional<std::filesystem::path> dossierCache() {
  if (auto xdg = variable("XDG_CACHE_HOME")) return std::filesystem::path(*xdg);
  if (auto home = dossierUtilisateur()) return *home / ".cache";
  return std::nullopt;
}

std::filesystem::path dossierTemporaire() {
  if (auto tmp = variable("TMPDIR")) return std::filesystem::path(*tmp);
  return "/tmp";
}

std::optional<std::string> lancerDetache(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::string("programme absent");
  // Its own session, so it outlives us and does not share our terminal signals.
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  auto args = versArgv(argv);
  const int code = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributs, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributs);
  if (code != 0) return texteErreurSysteme(code);
  // Reap in the background so the child never lingers as a zombie.
  std::thread([pid] {
    int statut = 0;
    waitpid(pid, &statut, 0);
  }).detach();
  return std::nullopt;
}

std::optional<std::string> ouvrirAvecProgrammeAssocie(const std::string& cheminOuAdresse) {
  return lancerDetache({"xdg-open", cheminOuAdresse});
}

ResultatProgramme executerEtCapturer(const std::vector<std::string>& argv) {
  ResultatProgramme resultat;
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) {
    resultat.erreurLancement = texteErreurSysteme(errno);
    return resultat;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  auto args = versArgv(argv);
  const int code = posix_spawnp(&pid, argv.at(0).c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(tube[1]);
  if (code != 0) {
    close(tube[0]);
    resultat.erreurLancement = texteErreurSysteme(code);
    return resultat;
  }
  char tampon[65536];
  for (;;) {
    const ssize_t lu = read(tube[0], tampon, sizeof tampon);
    if (lu > 0) {
      resultat.sortie.append(tampon, static_cast<std::size_t>(lu));
    } else if (lu == 0 || errno != EINTR) {
      break;
    }
  }
  close(tube[0]);
  int statut = 0;
  while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  resultat.codeSortie = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return resultat;
}

}  // namespace okavix::plateforme
