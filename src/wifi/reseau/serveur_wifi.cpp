#include "wifi/reseau/serveur_wifi.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/plateforme.hpp"
#include "wifi/reseau/adresse_reseau.hpp"
#include "wifi/http/requete_http.hpp"
#include "wifi/api/routeur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

namespace {

using Horloge = std::chrono::steady_clock;

constexpr auto kPauseErreurAccept = std::chrono::milliseconds(60);
constexpr auto kDureeVidageMax = std::chrono::milliseconds(1000);

std::string erreurSysteme(int code) { return plateforme::texteErreurSysteme(code); }

/** A listening socket on address:port, or -1 with errno set. */
int lier(const std::string& adresse, std::uint16_t port) {
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_port = htons(port);
  if (inet_pton(AF_INET, adresse.c_str(), &locale.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int un = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);  // a restart may reuse its port at once
  if (::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int code = errno;
    ::close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

void definirDelai(int fd, int option, int ms) {
  timeval delai{ms / 1000, static_cast<suseconds_t>((ms % 1000) * 1000)};
  ::setsockopt(fd, SOL_SOCKET, option, &delai, sizeof delai);
}

/**
 * Writes until done, the peer is gone, or the deadline for the whole answer has passed: a peer that
 * reads a few bytes now and then cannot keep its thread forever. False when the answer was cut.
 */
bool envoyerTout(int fd, std::string_view octets, int drapeaux, Horloge::time_point limite) {
  while (!octets.empty()) {
    if (Horloge::now() >= limite) return false;
    const ssize_t n = ::send(fd, octets.data(), octets.size(), MSG_NOSIGNAL | drapeaux);
    if (n < 0 && errno == EINTR) continue;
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
void viderAvantFermeture(int fd) {
  ::shutdown(fd, SHUT_WR);
  const auto limite = Horloge::now() + kDureeVidageMax;
  char poubelle[4096];
  while (true) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
    if (reste <= 0) return;
    pollfd attente{fd, POLLIN, 0};
    const int pret = ::poll(&attente, 1, static_cast<int>(reste));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) return;
    const ssize_t n = ::recv(fd, poubelle, sizeof poubelle, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

/**
 * Bytes one connection holds (its request as read, its answer), counted against the budget shared by
 * all connections, and given back when the connection ends.
 */
class ReservationOctets {
 public:
  ReservationOctets(std::atomic<std::size_t>& total, std::size_t max) : total_(total), max_(max) {}
  ReservationOctets(const ReservationOctets&) = delete;
  ReservationOctets& operator=(const ReservationOctets&) = delete;
  ~ReservationOctets() { total_ -= tenus_; }

  /** False, taking nothing, when the budget cannot hold `n` more bytes. */
  bool prendre(std::size_t n) {
    const std::size_t avant = total_.fetch_add(n);
    if (avant + n > max_) {
      total_ -= n;
      return false;
    }
    tenus_ += n;
    return true;
  }

 private:
  std::atomic<std::size_t>& total_;
  std::size_t max_;
  std::size_t tenus_ = 0;
};

void signalerErreur(const char* quand, const char* quoi) {
  std::fprintf(stderr, "okavix : serveur Wi-Fi local, %s : %s\n", quand, quoi);
}

void traiterConnexion(WifiRuntime& runtime, int fd, const std::string& adressePair) {
  const OptionsServeurWifi options = runtime.options;
  definirDelai(fd, SO_RCVTIMEO, options.delaiSocketMs);
  definirDelai(fd, SO_SNDTIMEO, options.delaiSocketMs);
  const int un = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
  ReservationOctets reservation(runtime.octetsEnMemoire, options.octetsEnMemoireMax);

  // Each read waits at most the socket time-out, and all reads together at most the request deadline,
  // so a peer trickling one byte at a time cannot keep its thread forever. Every byte read counts
  // against the shared budget: when it is spent the connection is closed without an answer (its peer
  // sees a network failure and tries again later).
  const auto limite = Horloge::now() + std::chrono::milliseconds(options.delaiLectureRequeteMs);
  const SourceOctets source = [&](char* tampon, std::size_t capacite) -> std::ptrdiff_t {
    while (true) {
      const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
      if (reste <= 0) return -1;
      pollfd attente{fd, POLLIN, 0};
      const int pret = ::poll(&attente, 1, static_cast<int>(std::min<long long>(reste, options.delaiSocketMs)));
      if (pret < 0 && errno == EINTR) continue;
      if (pret <= 0) return -1;
      const ssize_t n = ::recv(fd, tampon, capacite, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0 && !reservation.prendre(static_cast<std::size_t>(n))) return -1;
      return n;
    }
  };

  auto requete = lireRequete(source);
  if (!requete) return;  // closed without an answer
  requete->adressePair = adressePair;
  ReponseHttp reponse;
  try {
    reponse = traiterRequete(*requete, runtime);
  } catch (const std::exception& e) {
    signalerErreur(("réponse à " + requete->methode + " " + requete->chemin).c_str(), e.what());
    reponse = reponseTexte(500, "Internal Server Error");
  }
  const std::string entete = enTeteReponse(reponse);
  // A shared part is held once for all readers; what is this answer's own counts here.
  if (!reservation.prendre(entete.size() + reponse.corps.size() + reponse.fin.size())) return;
  // The answer is written after the state lock is released: a peer that does not read cannot hold the
  // lock for the length of the send time-out.
  const auto limiteEcriture = Horloge::now() + std::chrono::milliseconds(options.delaiEcritureReponseMs);
  const std::string_view morceaux[] = {entete, reponse.corps,
                                       reponse.corpsPartage ? std::string_view(*reponse.corpsPartage) : std::string_view(),
                                       reponse.fin};
  bool envoye = true;
  for (std::size_t i = 0; i < std::size(morceaux) && envoye; ++i) {
    bool suiteNonVide = false;
    for (std::size_t j = i + 1; j < std::size(morceaux); ++j) suiteNonVide = suiteNonVide || !morceaux[j].empty();
    envoye = envoyerTout(fd, morceaux[i], suiteNonVide ? MSG_MORE : 0, limiteEcriture);
  }
  if (envoye) viderAvantFermeture(fd);
}

void demarrerConnexion(WifiRuntime& runtime, int fd, std::uint32_t adresse) {
  {
    // Over the bound, in all or from this address: closed at once, the others go on. One peer cannot
    // take every connection the server will hold.
    std::lock_guard verrou(runtime.verrouSockets);
    std::size_t& depuisAdresse = runtime.connexionsParAdresse[adresse];
    if (runtime.connexionsOuvertes.load() >= runtime.options.connexionsMax ||
        depuisAdresse >= runtime.options.connexionsParAdresseMax) {
      if (depuisAdresse == 0) runtime.connexionsParAdresse.erase(adresse);
      ::close(fd);
      return;
    }
    ++depuisAdresse;
    ++runtime.connexionsOuvertes;
    runtime.socketsOuverts.insert(fd);
  }
  const auto fermer = [&runtime, fd, adresse] {
    {
      // Forgotten before it is closed, so the number is never shut down after the system reuses it.
      std::lock_guard verrou(runtime.verrouSockets);
      runtime.socketsOuverts.erase(fd);
      if (--runtime.connexionsParAdresse[adresse] == 0) runtime.connexionsParAdresse.erase(adresse);
    }
    ::close(fd);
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

void boucleAccept(WifiRuntime& runtime, int ecouteur) {
  const int attenteMs = runtime.options.attenteAcceptMs;
  while (runtime.enCours.load()) {
    // Waiting on the listener answers a new connection at once and still notices a stop within one wait.
    pollfd attente{ecouteur, POLLIN, 0};
    const int pret = ::poll(&attente, 1, attenteMs);
    if (pret < 0 && errno != EINTR) std::this_thread::sleep_for(kPauseErreurAccept);
    if (pret <= 0) continue;
    while (runtime.enCours.load()) {
      sockaddr_in pair{};
      socklen_t longueur = sizeof pair;
      const int fd = ::accept4(ecouteur, reinterpret_cast<sockaddr*>(&pair), &longueur, SOCK_CLOEXEC);
      if (fd >= 0) {
        demarrerConnexion(runtime, fd, pair.sin_family == AF_INET ? ntohl(pair.sin_addr.s_addr) : 0);
        continue;
      }
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) std::this_thread::sleep_for(kPauseErreurAccept);
      break;
    }
  }
  ::close(ecouteur);
}

}  // namespace

Statut ouvrirServeur(WifiRuntime& runtime, std::uint16_t port) {
  // A previous accept thread told to stop still holds its listener until its next wait ends.
  if (runtime.filAccept.joinable()) runtime.filAccept.join();

  const std::string& adresse = runtime.options.adresseEcoute;
  const std::uint32_t premier = port == 0 ? 47820 : port;
  const std::uint32_t fin = std::min<std::uint32_t>(premier + 10, 65535);
  int ecouteur = -1;
  for (std::uint32_t candidat = premier; candidat < fin && ecouteur < 0; ++candidat) {
    ecouteur = lier(adresse, static_cast<std::uint16_t>(candidat));
  }
  if (ecouteur < 0) ecouteur = lier(adresse, 0);
  if (ecouteur < 0) return erreur("Impossible d'ouvrir le port Wi-Fi local : " + erreurSysteme(errno));

  sockaddr_in locale{};
  socklen_t longueur = sizeof locale;
  if (::getsockname(ecouteur, reinterpret_cast<sockaddr*>(&locale), &longueur) != 0) {
    const int code = errno;
    ::close(ecouteur);
    return erreur("Adresse locale indisponible : " + erreurSysteme(code));
  }
  const int drapeaux = ::fcntl(ecouteur, F_GETFL);
  if (drapeaux < 0 || ::fcntl(ecouteur, F_SETFL, drapeaux | O_NONBLOCK) != 0) {
    const int code = errno;
    ::close(ecouteur);
    return erreur("Configuration socket impossible : " + erreurSysteme(code));
  }
  const std::string ip = runtime.options.chercherAdresseReseau ? choisirAdresseReseau(sondeUdp) : "127.0.0.1";
  {
    std::lock_guard verrou(runtime.verrou);
    runtime.etat.ip = ip;
    runtime.etat.port = ntohs(locale.sin_port);
  }
  runtime.enCours = true;
  try {
    runtime.filAccept = std::thread(boucleAccept, std::ref(runtime), ecouteur);
  } catch (const std::exception& e) {
    runtime.enCours = false;
    ::close(ecouteur);
    return erreur("Configuration socket impossible : " + std::string(e.what()));
  }
  return succes();
}

void demanderArret(WifiRuntime& runtime) { runtime.enCours = false; }

}  // namespace okavix::wifi
