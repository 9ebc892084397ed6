/*
 * Runs the two update commands. The manifest fetch checks the address, runs curl and turns its
 * output or its failure into a JSON answer. The download checks the address and the digest format,
 * takes a process-wide flag, prepares the updates folder and purges leftovers. It then downloads
 * to a hidden temporary name, reads and checks the whole file, renames it to the installer name
 * and starts it. Every failure after the temporary name is chosen deletes that file. The flag and
 * the temporary-name counter are the state shared between calls.
 */
#include "mises_a_jour/commandes_maj.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "config_build.hpp"
#include "mises_a_jour/curl_maj.hpp"
#include "mises_a_jour/destinations_maj.hpp"
#include "platform/empreinte_sha256.hpp"
#include "mises_a_jour/installeur_maj.hpp"
#include "platform/plateforme.hpp"

namespace okavix::mises_a_jour {

namespace fs = std::filesystem;

namespace {

/** JSON text; invalid UTF-8 from the network is replaced, never refused. */
std::string enTexte(const nlohmann::ordered_json& valeur) {
  return valeur.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/**
 * The host-wide "a download runs" flag: leaving the updates screen resets the page's own guard,
 * and two downloads of one name would race on the same files.
 */
std::atomic<bool> gTelechargementEnCours{false};

class VerrouTelechargement {
 public:
  // exchange sets the flag and returns its previous value, so only the call that found it false
  // owns the lock. A refused second call therefore leaves the first call's flag alone when it is
  // destroyed.
  VerrouTelechargement() : obtenu_(!gTelechargementEnCours.exchange(true)) {}
  ~VerrouTelechargement() {
    if (obtenu_) gTelechargementEnCours.store(false);
  }
  // Copying is deleted so the flag is cleared exactly once, by the one object that owns it.
  VerrouTelechargement(const VerrouTelechargement&) = delete;
  VerrouTelechargement& operator=(const VerrouTelechargement&) = delete;
  explicit operator bool() const { return obtenu_; }

 private:
  bool obtenu_;
};

void supprimer(const fs::path& chemin) {
  std::error_code ignore;
  // The error code swallows every failure, including a path that does not exist, so cleanup never
  // interrupts an error answer.
  fs::remove(chemin, ignore);
}

/** Leftovers of downloads cut short (the program closed, a crash): never checked, never kept. */
void supprimerRestes(const fs::path& dossier) {
  std::error_code cause;
  // The loop stops at the first iteration error. A folder that cannot be opened leaves cause set,
  // and nothing is removed.
  for (fs::directory_iterator it(dossier, cause), fin; !cause && it != fin; it.increment(cause)) {
    const std::string nom = it->path().filename().string();
    // The test matches the pattern nomTemporaire builds (a leading dot and the temporary suffix),
    // so finished installers are never touched.
    if (nom.starts_with('.') && nom.ends_with(kSuffixeTemporaire)) supprimer(it->path());
  }
}

/** A name no other call uses: hidden, with this process and a counter, never the final name. */
fs::path nomTemporaire(const fs::path& dossier, const std::string& nom) {
  // The counter is static and atomic so concurrent calls in one process get distinct numbers, and
  // the process id separates processes. For example, name "setup.exe", process 4321, first call:
  // ".setup.exe.4321-1" followed by kSuffixeTemporaire.
  static std::atomic<unsigned> compteur{0};
  return dossier / ("." + nom + "." + std::to_string(getpid()) + "-" + std::to_string(++compteur) +
                    std::string(kSuffixeTemporaire));
}

Resultat<std::string> lireFichier(const fs::path& chemin) {
  // errno is cleared so that the message describes this open and not an earlier call's error.
  errno = 0;
  std::ifstream entree(chemin, std::ios::binary);
  if (!entree) return erreur(std::string(kLectureImpossible) + plateforme::texteErreurSysteme(errno));
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  // A read error partway through the file marks the input stream as bad, which is reported the
  // same way as a failed open.
  if (entree.bad()) return erreur(std::string(kLectureImpossible) + plateforme::texteErreurSysteme(errno));
  // Calling str() on an rvalue stream moves the buffer out, so the whole file is not copied a
  // second time.
  return std::move(contenu).str();
}

}  // namespace

fs::path dossierMisesAJour(const std::optional<fs::path>& donneesLocales, const fs::path& temporaire) {
  // value_or uses the local data folder when the platform has one, else the temporary folder.
  // kAuteur and "updates" are appended to it.
  return donneesLocales.value_or(temporaire) / std::string(config::kAuteur) / "updates";
}

Resultat<std::string> verifierManifesteMajHttp(const std::string& url) {
  if (!manifesteAutorise(url)) return erreur(std::string(kRefusManifeste));
  // The defaults stand for a failed fetch: status 0 and an empty body, with only "error" filled in
  // by the branches below.
  nlohmann::ordered_json reponse{{"status", 0}, {"body", ""}, {"error", ""}};
  const auto curl = plateforme::executerEtCapturer(argumentsManifeste(url));
  if (curl.erreurLancement) {
    reponse["error"] = std::string(kProgrammeCurl) + ": " + *curl.erreurLancement;
  } else if (curl.codeSortie != 0) {
    // A nonzero exit answers curl's standard error text, trimmed; --show-error makes curl print it
    // even in silent mode.
    reponse["error"] = std::string(rogner(curl.erreurs));
  } else {
    auto lue = lireSortieManifeste(curl.sortie);
    reponse["status"] = lue.status;
    reponse["body"] = std::move(lue.body);
  }
  return enTexte(reponse);
}

Resultat<std::string> telechargerEtLancerMaj(const DemandeInstalleur& demande) {
  if (!telechargementAutorise(demande.url)) return erreur(std::string(kRefusTelechargement));
  // A SHA-256 digest in hexadecimal has 64 characters. Any other content fails later, because it
  // cannot equal the lower-case digest computed from the file.
  const std::string attendue = normaliserEmpreinte(demande.sha256Attendu);
  if (attendue.size() != 64) return erreur(std::string(kEmpreinteAttendueInvalide));
  // The flag is taken only after the argument checks, so refused requests never touch it. It is
  // held until return, which covers the purge, the rename and the launch.
  VerrouTelechargement verrou;
  if (!verrou) return erreur(std::string(kTelechargementEnCours));

  const fs::path dossier = dossierMisesAJour(plateforme::dossierDonneesLocales(), plateforme::dossierTemporaire());
  std::error_code cause;
  fs::create_directories(dossier, cause);
  if (cause) return erreur(std::string(kDossierInaccessible) + cause.message());
  // The purge runs under the flag, so no download of this process is using a temporary file at
  // that moment.
  supprimerRestes(dossier);

  const auto& type = plateforme::kTypeInstalleur;
  const std::string nom = nomInstalleur(demande.nomFichier, type);
  const fs::path cible = dossier / nom;
  // An older file under the final name is removed first, so a failed call leaves no earlier
  // installer under that name.
  supprimer(cible);
  const fs::path temporaire = nomTemporaire(dossier, nom);

  const auto curl = plateforme::executerEtCapturer(argumentsTelechargement(temporaire.string(), demande.url));
  if (curl.erreurLancement) {
    supprimer(temporaire);
    return erreur(std::string(kTelechargementImpossible) + *curl.erreurLancement);
  }
  // Because of --fail, a nonzero exit also covers HTTP error statuses, as well as the size limit
  // and the time limit.
  if (curl.codeSortie != 0) {
    supprimer(temporaire);
    return erreur(std::string(kTelechargementInterrompu));
  }
  const auto contenu = lireFichier(temporaire);
  if (!contenu) {
    supprimer(temporaire);
    return erreur(contenu.erreur());
  }
  // The digest is computed over the same bytes that controlerInstalleur checks for size and
  // header.
  const std::string calculee = plateforme::empreinteSha256(contenu.valeur());
  if (auto controle = controlerInstalleur(contenu.valeur(), calculee, attendue, type); !controle) {
    supprimer(temporaire);
    return erreur(controle.erreur());
  }
  // Only a checked file ever carries the installer's name.
  fs::rename(temporaire, cible, cause);
  if (cause) {
    supprimer(temporaire);
    return erreur(std::string(kDossierInaccessible) + cause.message());
  }
  // lancerInstalleur answers a refusal text, or nothing on success. When the launch fails, the
  // checked file stays at cible.
  if (auto refus = plateforme::lancerInstalleur(cible)) return erreur(std::string(kOuvertureImpossible) + *refus);
  return enTexte({{"ok", true}, {"path", cible.string()}, {"sha256", calculee}, {"message", messageInstalleurLance(type)}});
}

}  // namespace okavix::mises_a_jour
