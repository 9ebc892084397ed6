// TCP/UDP sockets of the collaboration server, the same calls on Linux (POSIX) and Windows (Winsock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace okavix::plateforme {

/** A socket: a file descriptor on Linux, a SOCKET handle on Windows. */
using Socket = std::uintptr_t;
inline constexpr Socket kSocketInvalide = ~static_cast<Socket>(0);

/**
 * A non-blocking IPv4 listening socket on address:port (port 0: one the system picks), never
 * inherited by child programs. A second listener on a port in use fails on both systems (Linux:
 * SO_REUSEADDR only skips TIME_WAIT; Windows: SO_EXCLUSIVEADDRUSE). The error text on failure.
 */
struct Ecoute {
  Socket socket = kSocketInvalide;
  std::string erreur;
};
Ecoute ecouterTcp(const std::string& adresseIpv4, std::uint16_t port);

/** The local port a socket is bound to, or the error text. */
std::optional<std::uint16_t> portLocal(Socket s, std::string& erreur);

enum class Acceptation { Acceptee, Vide, Erreur };
/** One pending connection (not inherited by child programs), its peer's IPv4 address in host order. */
Acceptation accepter(Socket ecouteur, Socket& connexion, std::uint32_t& adressePair);

enum class Attente { Prete, Delai, Interrompue, Erreur };
/** Waits at most ms until s can be read (or is closed); Interrompue: a signal came, wait again. */
Attente attendreLecture(Socket s, int ms);

/** recv, retried when interrupted by a signal: the bytes read, 0 at end, -1 on error. */
std::ptrdiff_t recevoir(Socket s, char* tampon, std::size_t capacite);

/** send without a broken-pipe signal; suite: more bytes follow at once (grouped when possible). */
std::ptrdiff_t envoyer(Socket s, const char* octets, std::size_t n, bool suite);

/** Each read and each write of s waits at most ms; and no Nagle delay on small answers. */
void reglerConnexion(Socket s, int ms);

/** Ends our sending side (the peer sees the end of the answer). */
void fermerEnvoi(Socket s);

/** Wakes every thread blocked on s: its reads and writes fail at once. */
void interrompre(Socket s);

void fermer(Socket s);

/** The local IPv4 address (host order) the system would use to reach address:port, over UDP. */
std::optional<std::uint32_t> adresseLocaleVers(const std::string& adresseIpv4, std::uint16_t port);

/** This machine's host name, or empty. */
std::string nomMachine();

}  // namespace okavix::plateforme
