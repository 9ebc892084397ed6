#include "platform/plateforme.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cwctype>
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

namespace {

/** Starts argv in its own session without waiting; its output to /dev/null when asked. */
std::optional<std::string> demarrerDetache(const std::vector<std::string>& argv, bool sortiesNulles) {
  if (argv.empty()) return std::string("programme absent");
  // Its own session, so it outlives us and does not share our terminal signals.
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (sortiesNulles) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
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

}  // namespace

std::optional<std::string> lancerDetache(const std::vector<std::string>& argv) {
  return demarrerDetache(argv, false);
}

std::optional<std::string> ouvrirAvecProgrammeAssocie(const std::string& cheminOuAdresse) {
  return lancerDetache({"xdg-open", cheminOuAdresse});
}

ResultatProgramme executerEtCapturer(const std::vector<std::string>& argv) {
  ResultatProgramme resultat;
  if (argv.empty()) {
    resultat.erreurLancement = "programme absent";
    return resultat;
  }
  int sortie[2];
  int erreurs[2];
  if (pipe2(sortie, O_CLOEXEC) != 0) {
    resultat.erreurLancement = texteErreurSysteme(errno);
    return resultat;
  }
  if (pipe2(erreurs, O_CLOEXEC) != 0) {
    resultat.erreurLancement = texteErreurSysteme(errno);
    close(sortie[0]);
    close(sortie[1]);
    return resultat;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sortie[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, erreurs[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  auto args = versArgv(argv);
  const int code = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(sortie[1]);
  close(erreurs[1]);
  if (code != 0) {
    close(sortie[0]);
    close(erreurs[0]);
    resultat.erreurLancement = texteErreurSysteme(code);
    return resultat;
  }
  // Both streams are read together, so a program filling one never blocks on the other.
  pollfd attente[2] = {{sortie[0], POLLIN, 0}, {erreurs[0], POLLIN, 0}};
  std::string* destinations[2] = {&resultat.sortie, &resultat.erreurs};
  int ouverts = 2;
  char tampon[65536];
  while (ouverts > 0) {
    if (poll(attente, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (attente[i].fd < 0 || attente[i].revents == 0) continue;
      const ssize_t lu = read(attente[i].fd, tampon, sizeof tampon);
      if (lu > 0) {
        destinations[i]->append(tampon, static_cast<std::size_t>(lu));
      } else if (lu == 0 || errno != EINTR) {
        close(attente[i].fd);
        attente[i].fd = -1;
        --ouverts;
      }
    }
  }
  for (const auto& a : attente) {
    if (a.fd >= 0) close(a.fd);
  }
  int statut = 0;
  while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  resultat.codeSortie = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return resultat;
}

std::string programmeDuSysteme(std::string_view nom) { return std::string(nom); }

std::optional<std::string> lancerInstalleur(const std::filesystem::path& chemin) {
  // The package is data, not a program: the system's opener hands it to the desktop's package
  // installer, which asks the user for the rights it needs. One argument, a full path, no shell;
  // the opener's output never mixes with ours (okavix-cmd answers on its standard output).
  return demarrerDetache({"xdg-open", std::filesystem::absolute(chemin).string()}, true);
}

bool octetsAleatoires(unsigned char* octets, std::size_t n) {
  std::size_t lus = 0;
  while (lus < n) {
    const ssize_t k = getrandom(octets + lus, n - lus, 0);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    lus += static_cast<std::size_t>(k);
  }
  return true;
}

char32_t minusculeUnicode(char32_t c) {
  // The C.UTF-8 locale carries the full Unicode case tables; created once.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (locale != static_cast<locale_t>(nullptr)) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
  // Without the locale: Latin-1 capitals at least.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

bool ecrireFichierPrive(const std::filesystem::path& chemin, std::string_view contenu) {
  static std::atomic<unsigned> compteur{0};
  const std::filesystem::path temporaire =
      chemin.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(compteur.fetch_add(1));
  const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t ecrits = 0; ok && ecrits < contenu.size();) {
    const ssize_t n = ::write(fd, contenu.data() + ecrits, contenu.size() - ecrits);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) ecrits += static_cast<std::size_t>(n);
  }
  // No fsync: rename alone already guarantees that a crash of the program leaves the old or the new
  // file (the callers ignore an unreadable file at load).
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporaire.c_str(), chemin.c_str()) == 0;
  if (!ok) ::unlink(temporaire.c_str());
  return ok;
}

void rendreGrandsBlocsAuSysteme() {
#ifdef __GLIBC__
  // A fixed threshold: glibc would otherwise raise it after the first large free, and keep every
  // later registers copy or body in pools that are never given back.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // One pool per thread would keep each connection thread's freed parse trees apart.
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace okavix::plateforme
