/*
 * Linux (POSIX) sockets: a Socket is the file descriptor cast to an integer, and sockets are
 * created or accepted with close-on-exec so child programs never hold them. recv, send and accept
 * are retried in loops when a signal interrupts them, while attendreLecture reports the
 * interruption to its caller instead. Failures come back as the system's error text, an
 * enumeration value or -1.
 */
#include "platform/sockets.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/plateforme.hpp"

namespace okavix::plateforme {

namespace {

int fd(Socket s) { return static_cast<int>(s); }

std::string derniereErreur() { return texteErreurSysteme(errno); }

// The milliseconds are split into seconds and microseconds, e.g. 2500 ms gives 2 s and 500000 µs;
// a failing setsockopt is ignored.
void definirDelai(Socket s, int option, int ms) {
  timeval delai{ms / 1000, static_cast<suseconds_t>((ms % 1000) * 1000)};
  ::setsockopt(fd(s), SOL_SOCKET, option, &delai, sizeof delai);
}

}  // namespace

Ecoute ecouterTcp(const std::string& adresseIpv4, std::uint16_t port) {
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_port = htons(port);
  // inet_pton returns 1 only for a valid dotted IPv4 address; anything else yields the EINVAL text
  // before any socket is created.
  if (inet_pton(AF_INET, adresseIpv4.c_str(), &locale.sin_addr) != 1) return {kSocketInvalide, texteErreurSysteme(EINVAL)};
  const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (f < 0) return {kSocketInvalide, derniereErreur()};
  const int un = 1;
  ::setsockopt(f, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);  // a restart may reuse its port at once
  // errno is copied before close, which could otherwise overwrite it.
  if (::bind(f, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0 || ::listen(f, SOMAXCONN) != 0) {
    const int code = errno;
    ::close(f);
    return {kSocketInvalide, texteErreurSysteme(code)};
  }
  return {static_cast<Socket>(f), {}};
}

std::optional<std::uint16_t> portLocal(Socket s, std::string& erreur) {
  sockaddr_in locale{};
  socklen_t longueur = sizeof locale;
  if (::getsockname(fd(s), reinterpret_cast<sockaddr*>(&locale), &longueur) != 0) {
    erreur = derniereErreur();
    return std::nullopt;
  }
  return ntohs(locale.sin_port);
}

Acceptation accepter(Socket ecouteur, Socket& connexion, std::uint32_t& adressePair) {
  while (true) {
    sockaddr_in pair{};
    socklen_t longueur = sizeof pair;
    // Only SOCK_CLOEXEC is passed, so the accepted socket is not made non-blocking by this call,
    // unlike the listener.
    const int f = ::accept4(fd(ecouteur), reinterpret_cast<sockaddr*>(&pair), &longueur, SOCK_CLOEXEC);
    if (f >= 0) {
      connexion = static_cast<Socket>(f);
      // A peer that is not IPv4 is reported as address 0.
      adressePair = pair.sin_family == AF_INET ? ntohl(pair.sin_addr.s_addr) : 0;
      return Acceptation::Acceptee;
    }
    // ECONNABORTED means a connection was reset while still queued, so the loop moves on to the
    // next one.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    // The listener is non-blocking, so an empty queue comes back as EAGAIN or EWOULDBLOCK and is
    // reported as Vide rather than Erreur.
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? Acceptation::Vide : Acceptation::Erreur;
  }
}

Attente attendreLecture(Socket s, int ms) {
  pollfd attente{fd(s), POLLIN, 0};
  const int pret = ::poll(&attente, 1, ms);
  if (pret < 0) return errno == EINTR ? Attente::Interrompue : Attente::Erreur;
  return pret > 0 ? Attente::Prete : Attente::Delai;
}

std::ptrdiff_t recevoir(Socket s, char* tampon, std::size_t capacite) {
  while (true) {
    const ssize_t n = ::recv(fd(s), tampon, capacite, 0);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::ptrdiff_t envoyer(Socket s, const char* octets, std::size_t n, bool suite) {
  while (true) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE;
    // MSG_MORE lets the kernel hold a partial segment until the rest arrives.
    const ssize_t k = ::send(fd(s), octets, n, MSG_NOSIGNAL | (suite ? MSG_MORE : 0));
    if (k < 0 && errno == EINTR) continue;
    return k;
  }
}

void reglerConnexion(Socket s, int ms) {
  definirDelai(s, SO_RCVTIMEO, ms);
  definirDelai(s, SO_SNDTIMEO, ms);
  const int un = 1;
  ::setsockopt(fd(s), IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
}

void fermerEnvoi(Socket s) { ::shutdown(fd(s), SHUT_WR); }

// Shutting down both directions makes blocked reads and writes on other threads return at once
// while the descriptor stays open; fermer is still needed to release it.
void interrompre(Socket s) { ::shutdown(fd(s), SHUT_RDWR); }

void fermer(Socket s) { ::close(fd(s)); }

std::optional<std::uint32_t> adresseLocaleVers(const std::string& adresseIpv4, std::uint16_t port) {
  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(port);
  if (inet_pton(AF_INET, adresseIpv4.c_str(), &distante.sin_addr) != 1) return std::nullopt;
  // Connecting a UDP socket sends no packet: it only chooses the route, whose local address
  // getsockname then reads back.
  const int f = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (f < 0) return std::nullopt;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  std::optional<std::uint32_t> resultat;
  socklen_t longueur = sizeof locale;
  if (::bind(f, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      ::connect(f, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      ::getsockname(f, reinterpret_cast<sockaddr*>(&locale), &longueur) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  ::close(f);
  return resultat;
}

std::string nomMachine() {
  char nom[256] = {};
  // One byte is kept back so the zero-initialised buffer still ends in a zero if the name is cut
  // short.
  if (::gethostname(nom, sizeof nom - 1) != 0) return {};
  return nom;
}

}  // namespace okavix::plateforme
