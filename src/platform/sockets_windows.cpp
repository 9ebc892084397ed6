// Winsock implementation of the collaboration server's sockets.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "platform/sockets.hpp"
#include "platform/texte_windows.hpp"

namespace okavix::plateforme {

namespace {

/** Winsock is started once, before the first socket of the program. */
struct Winsock {
  bool pret = false;
  Winsock() {
    WSADATA donnees;
    pret = WSAStartup(MAKEWORD(2, 2), &donnees) == 0;
  }
  ~Winsock() {
    if (pret) WSACleanup();
  }
};

void demarrerWinsock() { static Winsock winsock; }

SOCKET sk(Socket s) { return static_cast<SOCKET>(s); }

std::string derniereErreur() { return texteErreurWindows(static_cast<DWORD>(WSAGetLastError())); }

/** Child programs (the update installer, a viewer) never inherit a socket of ours. */
void nonHeritable(SOCKET s) { SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0); }

}  // namespace

Ecoute ecouterTcp(const std::string& adresseIpv4, std::uint16_t port) {
  demarrerWinsock();
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_port = htons(port);
  if (inet_pton(AF_INET, adresseIpv4.c_str(), &locale.sin_addr) != 1) {
    return {kSocketInvalide, texteErreurWindows(WSAEINVAL)};
  }
  const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return {kSocketInvalide, derniereErreur()};
  nonHeritable(s);
  // SO_REUSEADDR here would let a second program take a port in use; this option forbids it.
  const BOOL oui = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&oui), sizeof oui);
  u_long nonBloquant = 1;
  if (bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0 || listen(s, SOMAXCONN) != 0 ||
      ioctlsocket(s, FIONBIO, &nonBloquant) != 0) {
    const std::string erreur = derniereErreur();
    closesocket(s);
    return {kSocketInvalide, erreur};
  }
  return {static_cast<Socket>(s), {}};
}

std::optional<std::uint16_t> portLocal(Socket s, std::string& erreur) {
  sockaddr_in locale{};
  int longueur = sizeof locale;
  if (getsockname(sk(s), reinterpret_cast<sockaddr*>(&locale), &longueur) != 0) {
    erreur = derniereErreur();
    return std::nullopt;
  }
  return ntohs(locale.sin_port);
}

Acceptation accepter(Socket ecouteur, Socket& connexion, std::uint32_t& adressePair) {
  while (true) {
    sockaddr_in pair{};
    int longueur = sizeof pair;
    const SOCKET s = accept(sk(ecouteur), reinterpret_cast<sockaddr*>(&pair), &longueur);
    if (s != INVALID_SOCKET) {
      nonHeritable(s);
      // An accepted socket inherits the listener's non-blocking mode on Windows: back to blocking,
      // the reads and writes wait with their time-outs as on Linux.
      u_long bloquant = 0;
      ioctlsocket(s, FIONBIO, &bloquant);
      connexion = static_cast<Socket>(s);
      adressePair = pair.sin_family == AF_INET ? ntohl(pair.sin_addr.s_addr) : 0;
      return Acceptation::Acceptee;
    }
    const int code = WSAGetLastError();
    if (code == WSAEINTR || code == WSAECONNRESET) continue;
    return code == WSAEWOULDBLOCK ? Acceptation::Vide : Acceptation::Erreur;
  }
}

Attente attendreLecture(Socket s, int ms) {
  WSAPOLLFD attente{sk(s), POLLRDNORM, 0};
  const int pret = WSAPoll(&attente, 1, ms);
  if (pret < 0) return WSAGetLastError() == WSAEINTR ? Attente::Interrompue : Attente::Erreur;
  return pret > 0 ? Attente::Prete : Attente::Delai;
}

std::ptrdiff_t recevoir(Socket s, char* tampon, std::size_t capacite) {
  const int n = recv(sk(s), tampon, static_cast<int>(std::min<std::size_t>(capacite, 1u << 30)), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

std::ptrdiff_t envoyer(Socket s, const char* octets, std::size_t n, bool) {
  // No broken-pipe signal on Windows; and no MSG_MORE: the pieces go out as they come. A blocking
  // send returns only once its whole buffer is taken, however slowly the peer reads: pieces of
  // 64 KiB let the caller's deadline for the whole answer apply.
  constexpr std::size_t kMorceauMax = 64 * 1024;
  const int k = send(sk(s), octets, static_cast<int>(std::min(n, kMorceauMax)), 0);
  return k == SOCKET_ERROR ? -1 : k;
}

void reglerConnexion(Socket s, int ms) {
  const DWORD delai = static_cast<DWORD>(ms);  // milliseconds, where Linux takes a timeval
  setsockopt(sk(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&delai), sizeof delai);
  setsockopt(sk(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&delai), sizeof delai);
  const BOOL oui = TRUE;
  setsockopt(sk(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&oui), sizeof oui);
}

void fermerEnvoi(Socket s) { shutdown(sk(s), SD_SEND); }

void interrompre(Socket s) {
  shutdown(sk(s), SD_BOTH);
  // A read or write already waiting is not woken by shutdown on Windows: cancel it.
  CancelIoEx(reinterpret_cast<HANDLE>(sk(s)), nullptr);
}

void fermer(Socket s) { closesocket(sk(s)); }

std::optional<std::uint32_t> adresseLocaleVers(const std::string& adresseIpv4, std::uint16_t port) {
  demarrerWinsock();
  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(port);
  if (inet_pton(AF_INET, adresseIpv4.c_str(), &distante.sin_addr) != 1) return std::nullopt;
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return std::nullopt;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  std::optional<std::uint32_t> resultat;
  int longueur = sizeof locale;
  if (bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      connect(s, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&locale), &longueur) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  closesocket(s);
  return resultat;
}

std::string nomMachine() {
  // The DNS host name, as gethostname gives it on Linux, in UTF-8.
  wchar_t nom[256];
  DWORD taille = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, nom, &taille)) return {};
  return versUtf8(std::wstring_view(nom, taille));
}

}  // namespace okavix::plateforme
