#include "wifi/etat/fichier_etat.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>

#include "fichiers/nom_fichier.hpp"

namespace okavix::wifi {

namespace {
constexpr std::string_view kDossierParDefaut = "com.okavix.app";
}  // namespace

std::string nomDossierEtat(std::string_view identifiantPaquet) {
  // The same rule as every exported file name.
  return fichiers::assainirNom(identifiantPaquet, kDossierParDefaut);
}

std::filesystem::path cheminFichierEtat(const std::filesystem::path& dossierDonnees,
                                        std::string_view identifiantPaquet) {
  return dossierDonnees / "OKAVIX" / nomDossierEtat(identifiantPaquet) / "wifi_state.json";
}

std::optional<Json> lireFichierEtat(const std::filesystem::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  if (!entree) return std::nullopt;
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  Json fichier = Json::parse(contenu.str(), nullptr, false);
  if (fichier.is_discarded()) return std::nullopt;
  return fichier;
}

bool ecrireFichierEtat(const std::filesystem::path& chemin, const std::string& contenu) {
  std::error_code erreur;
  std::filesystem::create_directories(chemin.parent_path(), erreur);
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
  // No fsync: the save runs under the state lock on every change; rename alone already guarantees that
  // a crash of the program leaves the old or the new file, and an unreadable file is ignored at load.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporaire.c_str(), chemin.c_str()) == 0;
  if (!ok) ::unlink(temporaire.c_str());
  return ok;
}

}  // namespace okavix::wifi
