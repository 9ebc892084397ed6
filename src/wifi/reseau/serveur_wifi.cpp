#include "wifi/reseau/serveur_wifi.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <thread>
#include <vector>

#include "platform/plateforme.hpp"
#include "platform/sockets.hpp"
#include "wifi/reseau/adresse_reseau.hpp"
#include "wifi/http/requete_http.hpp"
#include "wifi/api/api_wifi.hpp"
#include "wifi/api/routeur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

namespace {

using Horloge = std::chrono::steady_clock;

constexpr auto kPauseErreurAccept = std::chrono::milliseconds(60);
constexpr auto kDureeVidageMax = std::chrono::milliseconds(1000);
constexpr auto kPauseBudget = std::chrono::milliseconds(5);
// How long a request waits for memory that other connections hold, before it is closed unanswered.
constexpr auto kAttenteBudgetMax = std::chrono::milliseconds(2000);
// The registers copy is written in slices: a reader cut short frees it after one slice at most.
constexpr std::size_t kTrancheCopie = 256 * 1024;

using plateforme::Attente;
using plateforme::Socket;

/**
 * Writes until done, the peer is gone, or the deadline for the whole answer has passed: a peer that
 * reads a few bytes now and then cannot keep its thread forever. False when the answer was cut.
 */
bool envoyerTout(Socket fd, std::string_view octets, bool suite, Horloge::time_point limite) {
  while (!octets.empty()) {
    if (Horloge::now() >= limite) return false;
    const std::ptrdiff_t n = plateforme::envoyer(fd, octets.data(), octets.size(), suite);
    if (n <= 0) return false;  // write errors are ignored: the peer is gone or stalled past the time-out
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/**
 * After answering, read what the peer may still send (the rest of an over-long body) until it closes,
 * for a bounded time: closing with unread data would reset the connection and could destroy the answer
 * before the peer has read it.
 */
void viderAvantFermeture(Socket fd) {
  plateforme::fermerEnvoi(fd);
  const auto limite = Horloge::now() + kDureeVidageMax;
  char poubelle[4096];
  while (true) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
    if (reste <= 0) return;
    const Attente attente = plateforme::attendreLecture(fd, static_cast<int>(reste));
    if (attente == Attente::Interrompue) continue;
    if (attente != Attente::Prete) return;
    if (plateforme::recevoir(fd, poubelle, sizeof poubelle) <= 0) return;
  }
}

/** Takes `n` bytes from the shared budget unless that would pass `max`; never over it, even briefly. */
bool prendreDuBudget(std::atomic<std::size_t>& total, std::size_t max, std::size_t n) {
  std::size_t avant = total.load();
  do {
    if (n > max || avant > max - n) return false;
  } while (!total.compare_exchange_weak(avant, avant + n));
  return true;
}

/**
 * Bytes one connection holds (its request as read, the parsed form of its body, its answer), counted
 * against the budget shared by all connections, and given back when the connection ends.
 */
class ReservationOctets {
 public:
  ReservationOctets(std::atomic<std::size_t>& total, std::size_t max) : total_(total), max_(max) {}
  ReservationOctets(const ReservationOctets&) = delete;
  ReservationOctets& operator=(const ReservationOctets&) = delete;
  ~ReservationOctets() { total_ -= tenus_; }

  /** False, taking nothing, when the budget cannot hold `n` more bytes. */
  bool prendre(std::size_t n) {
    if (!prendreDuBudget(total_, max_, n)) return false;
    tenus_ += n;
    return true;
  }

  /** Like prendre, waiting a bounded time for other connections to give bytes back. */
  bool prendreEnAttendant(std::size_t n, std::chrono::milliseconds delai) {
    const auto limite = Horloge::now() + delai;
    while (!prendre(n)) {
      if (Horloge::now() >= limite) return false;
      std::this_thread::sleep_for(kPauseBudget);
    }
    return true;
  }

  /** Gives back `n` bytes taken earlier (what the connection no longer holds). */
  void rendre(std::size_t n) {
    n = std::min(n, tenus_);
    tenus_ -= n;
    total_ -= n;
  }

 private:
  std::atomic<std::size_t>& total_;
  std::size_t max_;
  std::size_t tenus_ = 0;
};

void signalerErreur(const char* quand, const char* quoi) {
  std::fprintf(stderr, "okavix : serveur Wi-Fi local, %s : %s\n", quand, quoi);
}

void changerPhase(WifiRuntime& runtime, Socket fd, ConnexionSuivie::Phase phase) {
  std::lock_guard verrou(runtime.verrouSockets);
  if (const auto it = runtime.socketsOuverts.find(fd); it != runtime.socketsOuverts.end()) it->second.phase = phase;
}

using CopiesLachees = std::vector<std::weak_ptr<const std::string>>;

/**
 * The connection no longer holds its registers copy (caller holds verrouSockets): the copy's last
 * reader gives its bytes back to the budget, and its reference, returned, to the caller to drop.
 */
std::shared_ptr<const std::string> lacherCopie(WifiRuntime& runtime, ConnexionSuivie& connexion) {
  std::shared_ptr<const std::string> lachee;
  const auto it = runtime.copiesTenues.find(connexion.copieTenue);
  connexion.copieTenue = nullptr;
  if (it == runtime.copiesTenues.end() || --it->second.lecteurs > 0) return lachee;
  lachee = std::move(it->second.copie);
  if (it->second.comptee) runtime.octetsEnMemoire -= lachee->size();
  runtime.copiesTenues.erase(it);
  return lachee;
}

/**
 * Marks a connection evicted, frees its slot and its registers copy at once and wakes its thread
 * (caller holds verrouSockets). Its thread may still be inside one write from the copy: a copy no
 * one else holds is added to `lachees`, to be awaited.
 */
void evincer(WifiRuntime& runtime, Socket fd, ConnexionSuivie& connexion, CopiesLachees* lachees = nullptr) {
  connexion.evincee = true;
  if (--runtime.connexionsParAdresse[connexion.adresse] == 0) runtime.connexionsParAdresse.erase(connexion.adresse);
  --runtime.connexionsEnService;
  plateforme::interrompre(fd);
  if (auto lachee = lacherCopie(runtime, connexion); lachee && lachees != nullptr) lachees->push_back(lachee);
}

/** Waits, bounded, until the copies given up are freed: the last writes of their readers failing. */
void attendreLiberation(const CopiesLachees& lachees, Horloge::time_point limite) {
  for (const auto& copie : lachees) {
    while (!copie.expired() && Horloge::now() < limite) std::this_thread::yield();
  }
}

/** Cuts short every reader of the copies that `choisir` names (caller holds verrouSockets). */
template <typename Choix>
void evincerLecteursDe(WifiRuntime& runtime, Choix choisir, CopiesLachees& lachees) {
  for (auto& [fd, connexion] : runtime.socketsOuverts) {
    if (!connexion.evincee && connexion.copieTenue != nullptr && choisir(connexion.copieTenue)) {
      evincer(runtime, fd, connexion, &lachees);
    }
  }
}

/**
 * Cuts short every connection that holds a registers copy other than `garder` (caller holds
 * verrouSockets): the readers too slow to finish before the registers changed. Their devices read
 * again.
 */
void evincerLecteursDeCopiesAnciennes(WifiRuntime& runtime, const std::string* garder, CopiesLachees& lachees) {
  evincerLecteursDe(runtime, [&](const std::string* c) { return c != garder; }, lachees);
}

/**
 * Copies held by readers that are no longer the state's current one start to count (caller holds
 * verrouSockets). When the budget cannot hold one, the readers of the copies already counted (older
 * ones, so slower readers) are cut short first, then, if that is not enough, its own.
 */
void compterCopiesAnciennes(WifiRuntime& runtime, const std::string* courante, CopiesLachees& lachees) {
  const auto prendre = [&](std::size_t n) {
    return prendreDuBudget(runtime.octetsEnMemoire, runtime.options.octetsEnMemoireMax, n);
  };
  std::vector<const std::string*> aCompter;
  for (const auto& [cle, tenue] : runtime.copiesTenues) {
    if (!tenue.comptee && cle != courante) aCompter.push_back(cle);
  }
  for (const std::string* cle : aCompter) {
    const auto it = runtime.copiesTenues.find(cle);
    if (it == runtime.copiesTenues.end()) continue;
    const std::size_t taille = it->second.copie->size();
    bool prise = prendre(taille);
    if (!prise) {
      evincerLecteursDe(runtime, [&](const std::string* c) {
        const auto t = runtime.copiesTenues.find(c);
        return t != runtime.copiesTenues.end() && t->second.comptee;
      }, lachees);
      prise = prendre(taille);
    }
    if (prise) {
      it->second.comptee = true;
    } else {
      evincerLecteursDe(runtime, [&](const std::string* c) { return c == cle; }, lachees);
    }
  }
}

/**
 * Holds the shared registers copy for one answer. The state's current copy costs nothing more; a
 * copy left behind by a change counts in the budget once, however many readers share it, and leaves
 * it with its last reader. When the budget cannot hold it, the readers of other copies are cut
 * short, their copies freed, and room awaited for a bounded time. The writer takes the copy for one
 * write at a time (morceau), so an evicted reader's copy is freed as soon as that write fails, not
 * when its thread ends.
 */
class CopieLue {
 public:
  CopieLue(WifiRuntime& runtime, Socket fd) : runtime_(runtime), fd_(fd) {}
  CopieLue(const CopieLue&) = delete;
  CopieLue& operator=(const CopieLue&) = delete;
  ~CopieLue() { lacher(); }

  /** The answer is written (or given up): its copy is no longer held. */
  void lacher() {
    std::shared_ptr<const std::string> lachee;  // dropped after the lock
    std::lock_guard verrou(runtime_.verrouSockets);
    const auto c = runtime_.socketsOuverts.find(fd_);
    if (c != runtime_.socketsOuverts.end() && c->second.copieTenue != nullptr) lachee = lacherCopie(runtime_, c->second);
  }

  /** False: the answer cannot be held (and the reference given is dropped). */
  bool tenir(std::shared_ptr<const std::string> copie) {
    const auto limite = Horloge::now() + kAttenteBudgetMax;
    const std::string* cle = copie.get();
    const std::size_t taille = copie->size();
    const std::string* courante = nullptr;
    {
      std::lock_guard verrou(runtime_.verrou);
      courante = runtime_.etat.tablesSerialisees.get();
    }
    bool evinces = false;
    while (true) {
      CopiesLachees lachees;
      {
        std::lock_guard verrou(runtime_.verrouSockets);
        const auto c = runtime_.socketsOuverts.find(fd_);
        if (c == runtime_.socketsOuverts.end() || c->second.evincee) return false;
        compterCopiesAnciennes(runtime_, courante, lachees);
        auto it = runtime_.copiesTenues.find(cle);
        const bool comptee = cle != courante;
        if (it != runtime_.copiesTenues.end() || !comptee ||
            prendreDuBudget(runtime_.octetsEnMemoire, runtime_.options.octetsEnMemoireMax, taille)) {
          if (it == runtime_.copiesTenues.end()) {
            it = runtime_.copiesTenues.emplace(cle, WifiRuntime::CopieTenue{std::move(copie), 0, comptee}).first;
          }
          ++it->second.lecteurs;
          c->second.copieTenue = cle;
          return true;
        }
        if (!evinces) evincerLecteursDeCopiesAnciennes(runtime_, cle, lachees);
        evinces = true;
      }
      attendreLiberation(lachees, limite);
      if (Horloge::now() >= limite) return false;
      if (lachees.empty()) std::this_thread::sleep_for(kPauseBudget);
    }
  }

  /** The copy, for one write; nothing once the connection has been cut short. */
  std::shared_ptr<const std::string> morceau() const {
    std::lock_guard verrou(runtime_.verrouSockets);
    const auto c = runtime_.socketsOuverts.find(fd_);
    if (c == runtime_.socketsOuverts.end() || c->second.evincee || c->second.copieTenue == nullptr) return nullptr;
    const auto it = runtime_.copiesTenues.find(c->second.copieTenue);
    return it == runtime_.copiesTenues.end() ? nullptr : it->second.copie;
  }

 private:
  WifiRuntime& runtime_;
  Socket fd_;
};

/**
 * All slots taken and a connection arrives from an address holding `depuisNouvelle` of them: the
 * connection to cut is one already answered, else one of the address holding the most, if it holds
 * more than the newcomer's, still reading its request rather than sending an answer, and the oldest. None: the newcomer is
 * refused. So an address can always win back its share, and idle connections go first.
 */
std::optional<Socket> choisirAEvincer(const WifiRuntime& runtime, std::size_t depuisNouvelle) {
  // A connection already answered and only waiting for its peer to close goes first, whoever holds it.
  for (const auto& [fd, connexion] : runtime.socketsOuverts) {
    if (!connexion.evincee && connexion.phase == ConnexionSuivie::Phase::Fermeture) return fd;
  }
  std::optional<Socket> choisi;
  std::tuple<std::size_t, bool, Horloge::time_point> meilleur{};
  for (const auto& [fd, connexion] : runtime.socketsOuverts) {
    if (connexion.evincee || connexion.phase == ConnexionSuivie::Phase::Traitement) continue;
    const auto it = runtime.connexionsParAdresse.find(connexion.adresse);
    const std::size_t nombre = it == runtime.connexionsParAdresse.end() ? 0 : it->second;
    if (nombre <= depuisNouvelle) continue;
    // Larger count first, then reading before writing, then older (a negated age sorts as larger).
    const std::tuple<std::size_t, bool, Horloge::time_point> cle{
        nombre, connexion.phase == ConnexionSuivie::Phase::Lecture,
        Horloge::time_point{} + (Horloge::time_point::max() - connexion.debut)};
    if (!choisi || cle > meilleur) {
      choisi = fd;
      meilleur = cle;
    }
  }
  return choisi;
}

void traiterConnexion(WifiRuntime& runtime, Socket fd, const std::string& adressePair) {
  const OptionsServeurWifi options = runtime.options;
  plateforme::reglerConnexion(fd, options.delaiSocketMs);
  ReservationOctets reservation(runtime.octetsEnMemoire, options.octetsEnMemoireMax);

  // Each read waits at most the socket time-out, and all reads together at most the request deadline,
  // so a peer trickling one byte at a time cannot keep its thread forever. The header section has a
  // shorter deadline of its own: a device sends it at once, and a slot held without one is a slot
  // taken from the others. Every byte read counts against the shared budget: when it is spent the
  // connection is closed without an answer (its peer sees a network failure and tries again later).
  const auto debut = Horloge::now();
  const auto limiteRequete = debut + std::chrono::milliseconds(options.delaiLectureRequeteMs);
  auto limite = std::min(limiteRequete, debut + std::chrono::milliseconds(options.delaiEnTeteMs));
  std::uint32_t finEnTete = 0;  // the last bytes seen, to notice the CR LF CR LF that ends the header
  bool enTeteFinie = false;
  const SourceOctets source = [&](char* tampon, std::size_t capacite) -> std::ptrdiff_t {
    while (true) {
      const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
      if (reste <= 0) return -1;
      const Attente attente =
          plateforme::attendreLecture(fd, static_cast<int>(std::min<long long>(reste, options.delaiSocketMs)));
      if (attente == Attente::Interrompue) continue;
      if (attente != Attente::Prete) return -1;
      const std::ptrdiff_t n = plateforme::recevoir(fd, tampon, capacite);
      if (n > 0 && !reservation.prendre(static_cast<std::size_t>(n))) return -1;
      for (std::ptrdiff_t i = 0; i < n && !enTeteFinie; ++i) {
        finEnTete = (finEnTete << 8) | static_cast<unsigned char>(tampon[i]);
        if (finEnTete == 0x0D0A0D0A) {
          enTeteFinie = true;
          limite = limiteRequete;
        }
      }
      return n;
    }
  };

  auto requete = lireRequete(source);
  if (!requete) return;  // closed without an answer
  requete->adressePair = adressePair;
  changerPhase(runtime, fd, ConnexionSuivie::Phase::Traitement);
  // The parsed form of a body counts too, before it is built, at most what parsing it can take: many
  // bodies parsed at once cannot take more than the budget. A body waits a little for room, else its
  // peer tries again later.
  const std::size_t analyse = routeAvecCorps(choisirRoute(requete->methode, requete->chemin)) ? borneCorpsJson(requete->corps) : 0;
  if (analyse > 0 && !reservation.prendreEnAttendant(analyse, kAttenteBudgetMax)) return;
  ReponseHttp reponse;
  try {
    reponse = traiterRequete(*requete, runtime);
  } catch (const std::exception& e) {
    signalerErreur(("réponse à " + requete->methode + " " + requete->chemin).c_str(), e.what());
    reponse = reponseTexte(500, "Internal Server Error");
  }
  const std::string entete = enTeteReponse(reponse);
  // The answer's own bytes were built under the body's reservation: they keep what they need of it.
  // A shared part is held once for all its readers (below).
  const std::size_t propre = entete.size() + reponse.corps.size() + reponse.fin.size();
  if (propre <= analyse) {
    reservation.rendre(analyse - propre);
  } else {
    reservation.rendre(analyse);
    if (!reservation.prendreEnAttendant(propre, kAttenteBudgetMax)) return;
  }
  CopieLue copie(runtime, fd);
  const bool avecCopie = reponse.corpsPartage != nullptr;
  if (avecCopie && !copie.tenir(std::move(reponse.corpsPartage))) return;
  changerPhase(runtime, fd, ConnexionSuivie::Phase::Ecriture);
  // The answer is written after the state lock is released: a peer that does not read cannot hold the
  // lock for the length of the send time-out.
  const auto limiteEcriture = Horloge::now() + std::chrono::milliseconds(options.delaiEcritureReponseMs);
  const bool finNonVide = !reponse.fin.empty();
  bool envoye = envoyerTout(fd, entete, !reponse.corps.empty() || avecCopie || finNonVide, limiteEcriture) &&
                envoyerTout(fd, reponse.corps, avecCopie || finNonVide, limiteEcriture);
  // The shared copy, one slice at a time, each write holding it only while it lasts.
  for (std::size_t ecrits = 0; envoye && avecCopie;) {
    const auto tenue = copie.morceau();
    if (tenue == nullptr) {
      envoye = false;  // cut short: its copy is already given back
      break;
    }
    if (ecrits >= tenue->size()) break;
    const std::size_t longueur = std::min(kTrancheCopie, tenue->size() - ecrits);
    const bool suite = ecrits + longueur < tenue->size() || finNonVide;
    envoye = envoyerTout(fd, std::string_view(*tenue).substr(ecrits, longueur), suite, limiteEcriture);
    ecrits += longueur;
  }
  envoye = envoye && envoyerTout(fd, reponse.fin, false, limiteEcriture);
  copie.lacher();  // not kept while the peer closes
  if (!envoye) return;
  changerPhase(runtime, fd, ConnexionSuivie::Phase::Fermeture);
  viderAvantFermeture(fd);
}

void demarrerConnexion(WifiRuntime& runtime, Socket fd, std::uint32_t adresse) {
  {
    // Over the bound from this address: closed at once. Over the bound in all: the address holding
    // the most slots gives one up to the newcomer, else the newcomer is closed. One peer, or many
    // addresses together, cannot take every connection the server will hold.
    std::lock_guard verrou(runtime.verrouSockets);
    std::size_t& depuisAdresse = runtime.connexionsParAdresse[adresse];
    bool accepte = depuisAdresse < runtime.options.connexionsParAdresseMax;
    if (accepte && runtime.connexionsEnService >= runtime.options.connexionsMax) {
      const auto victime = choisirAEvincer(runtime, depuisAdresse);
      if (victime) {
        evincer(runtime, *victime, runtime.socketsOuverts.at(*victime));
      } else {
        accepte = false;
      }
    }
    if (!accepte) {
      if (runtime.connexionsParAdresse[adresse] == 0) runtime.connexionsParAdresse.erase(adresse);
      plateforme::fermer(fd);
      return;
    }
    ++runtime.connexionsParAdresse[adresse];
    ++runtime.connexionsEnService;
    ++runtime.connexionsOuvertes;
    runtime.socketsOuverts[fd] = ConnexionSuivie{adresse, Horloge::now()};
  }
  const auto fermer = [&runtime, fd, adresse] {
    {
      // Forgotten before it is closed, so the number is never shut down after the system reuses it.
      std::lock_guard verrou(runtime.verrouSockets);
      const auto it = runtime.socketsOuverts.find(fd);
      if (it != runtime.socketsOuverts.end() && !it->second.evincee) {
        if (--runtime.connexionsParAdresse[adresse] == 0) runtime.connexionsParAdresse.erase(adresse);
        --runtime.connexionsEnService;
      }
      if (it != runtime.socketsOuverts.end()) runtime.socketsOuverts.erase(it);
    }
    plateforme::fermer(fd);
    --runtime.connexionsOuvertes;  // last touch of the runtime
  };
  try {
    std::thread([&runtime, fd, adresse, fermer] {
      try {
        traiterConnexion(runtime, fd, enPointe(adresse));
      } catch (const std::exception& e) {
        signalerErreur("connexion", e.what());
      } catch (...) {
        signalerErreur("connexion", "exception inconnue");
      }
      fermer();
    }).detach();
  } catch (const std::exception& e) {
    signalerErreur("création du fil de la connexion", e.what());
    fermer();  // no thread for it: drop this connection, keep accepting
  }
}

void boucleAccept(WifiRuntime& runtime, Socket ecouteur) {
  const int attenteMs = runtime.options.attenteAcceptMs;
  while (runtime.enCours.load()) {
    // Waiting on the listener answers a new connection at once and still notices a stop within one wait.
    const Attente attente = plateforme::attendreLecture(ecouteur, attenteMs);
    if (attente == Attente::Erreur) std::this_thread::sleep_for(kPauseErreurAccept);
    if (attente != Attente::Prete) continue;
    while (runtime.enCours.load()) {
      Socket fd = plateforme::kSocketInvalide;
      std::uint32_t adresse = 0;
      const auto acceptation = plateforme::accepter(ecouteur, fd, adresse);
      if (acceptation == plateforme::Acceptation::Acceptee) {
        demarrerConnexion(runtime, fd, adresse);
        continue;
      }
      if (acceptation == plateforme::Acceptation::Erreur) std::this_thread::sleep_for(kPauseErreurAccept);
      break;
    }
  }
  plateforme::fermer(ecouteur);
}

}  // namespace

Statut ouvrirServeur(WifiRuntime& runtime, std::uint16_t port) {
  // A previous accept thread told to stop still holds its listener until its next wait ends.
  if (runtime.filAccept.joinable()) runtime.filAccept.join();
  // What the connections free goes back to the system, so the budget bounds the resident memory too.
  plateforme::rendreGrandsBlocsAuSysteme();

  const std::string& adresse = runtime.options.adresseEcoute;
  const std::uint32_t premier = port == 0 ? 47820 : port;
  const std::uint32_t fin = std::min<std::uint32_t>(premier + 10, 65535);
  plateforme::Ecoute ecoute;
  for (std::uint32_t candidat = premier; candidat < fin && ecoute.socket == plateforme::kSocketInvalide; ++candidat) {
    ecoute = plateforme::ecouterTcp(adresse, static_cast<std::uint16_t>(candidat));
  }
  if (ecoute.socket == plateforme::kSocketInvalide) ecoute = plateforme::ecouterTcp(adresse, 0);
  if (ecoute.socket == plateforme::kSocketInvalide) {
    return erreur("Impossible d'ouvrir le port Wi-Fi local : " + ecoute.erreur);
  }
  const Socket ecouteur = ecoute.socket;
  std::string cause;
  const auto portOuvert = plateforme::portLocal(ecouteur, cause);
  if (!portOuvert) {
    plateforme::fermer(ecouteur);
    return erreur("Adresse locale indisponible : " + cause);
  }
  const std::string ip = runtime.options.chercherAdresseReseau ? choisirAdresseReseau(sondeUdp) : "127.0.0.1";
  {
    std::lock_guard verrou(runtime.verrou);
    runtime.etat.ip = ip;
    runtime.etat.port = *portOuvert;
  }
  runtime.enCours = true;
  try {
    runtime.filAccept = std::thread(boucleAccept, std::ref(runtime), ecouteur);
  } catch (const std::exception& e) {
    runtime.enCours = false;
    plateforme::fermer(ecouteur);
    return erreur("Configuration socket impossible : " + std::string(e.what()));
  }
  return succes();
}

void demanderArret(WifiRuntime& runtime) { runtime.enCours = false; }

}  // namespace okavix::wifi
