#include "wifi/serveur_wifi.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/plateforme.hpp"
#include "wifi/adresse_reseau.hpp"
#include "wifi/requete_http.hpp"
#include "wifi/routeur_wifi.hpp"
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
    const int erreur = errno;
    ::close(fd);
    errno = erreur;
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

void traiterConnexion(WifiRuntime& runtime, int fd) {
  const OptionsServeurWifi options = runtime.options;
  definirDelai(fd, SO_RCVTIMEO, options.delaiSocketMs);
  definirDelai(fd, SO_SNDTIMEO, options.delaiSocketMs);
  const int un = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);

  // Each read waits at most the socket time-out, and all reads together at most the request deadline,
  // so a peer trickling one byte at a time cannot keep its thread forever.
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
      return n;
    }
  };

  const auto requete = lireRequete(source);
  if (!requete) return;  // closed without an answer
  ReponseHttp reponse;
  try {
    reponse = traiterRequete(*requete, runtime);
  } catch (const std::exception&) {
    reponse = reponseTexte(500, "Internal Server Error");
  }
  // The answer is written after the state lock is released: a peer that does not read cannot hold the
  // lock for the length of the send time-out.
  const auto limiteEcriture = Horloge::now() + std::chrono::milliseconds(options.delaiEcritureReponseMs);
  if (envoyerTout(fd, enTeteReponse(reponse), reponse.corps.empty() ? 0 : MSG_MORE, limiteEcriture) &&
      envoyerTout(fd, reponse.corps, 0, limiteEcriture)) {
    viderAvantFermeture(fd);
  }
}

void demarrerConnexion(WifiRuntime& runtime, int fd) {
  if (runtime.connexionsOuvertes.load() >= runtime.options.connexionsMax) {
    ::close(fd);  // over the bound: closed at once, the others go on
    return;
  }
  ++runtime.connexionsOuvertes;
  {
    std::lock_guard verrou(runtime.verrouSockets);
    runtime.socketsOuverts.insert(fd);
  }
  const auto fermer = [&runtime, fd] {
    {
      // Forgotten before it is closed, so the number is never shut down after the system reuses it.
      std::lock_guard verrou(runtime.verrouSockets);
      runtime.socketsOuverts.erase(fd);
    }
    ::close(fd);
    --runtime.connexionsOuvertes;  // last touch of the runtime
  };
  try {
    std::thread([&runtime, fd, fermer] {
      try {
        traiterConnexion(runtime, fd);
      } catch (...) {
      }
      fermer();
    }).detach();
  } catch (const std::exception&) {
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
      const int fd = ::accept4(ecouteur, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        demarrerConnexion(runtime, fd);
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

std::variant<std::monostate, std::string> ouvrirServeur(WifiRuntime& runtime, std::uint16_t port) {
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
  if (ecouteur < 0) return "Impossible d'ouvrir le port Wi-Fi local : " + erreurSysteme(errno);

  sockaddr_in locale{};
  socklen_t longueur = sizeof locale;
  if (::getsockname(ecouteur, reinterpret_cast<sockaddr*>(&locale), &longueur) != 0) {
    const int erreur = errno;
    ::close(ecouteur);
    return "Adresse locale indisponible : " + erreurSysteme(erreur);
  }
  const int drapeaux = ::fcntl(ecouteur, F_GETFL);
  if (drapeaux < 0 || ::fcntl(ecouteur, F_SETFL, drapeaux | O_NONBLOCK) != 0) {
    const int erreur = errno;
    ::close(ecouteur);
    return "Configuration socket impossible : " + erreurSysteme(erreur);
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
    return "Configuration socket impossible : " + std::string(e.what());
  }
  return std::monostate{};
}

void demanderArret(WifiRuntime& runtime) { runtime.enCours = false; }

}  // namespace okavix::wifi
