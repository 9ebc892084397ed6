// Reading one HTTP/1.1 request from a byte source. No sockets here: the source is a function, so the
// reader can be driven by a connection, a test or a fuzzer alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace okavix::wifi {

inline constexpr std::size_t kTailleBloc = 4096;
inline constexpr std::size_t kEnTeteMax = 65'535;
inline constexpr std::uint64_t kCorpsMax = 4'194'304;  // 4 MiB

struct Requete {
  std::string methode;  // upper-cased
  std::string chemin;   // before the first "?", decoded
  std::string requete;  // after the first "?", raw
  std::string jeton;    // bearer token, possibly empty
  std::string corps;
};

/**
 * Reads up to `capacite` bytes into `tampon`: the count read, 0 at end of stream, negative on error
 * or time-out.
 */
using SourceOctets = std::function<std::ptrdiff_t(char* tampon, std::size_t capacite)>;

/**
 * Reads a request: the header section (at most 65,535 bytes before its CR LF CR LF), then the body up
 * to the content length. Nothing when the connection must be closed without an answer (header section
 * too long, end of stream or error before it ends, request line without method or target).
 */
std::optional<Requete> lireRequete(const SourceOctets& source);

/** Content-Length: digits with an optional leading "+"; anything else or an overflow is 0; capped at 4 MiB. */
std::uint64_t lireLongueurContenu(std::string_view valeur);

/** The token of an "authorization" value ("Bearer " or "bearer " then the token), or nothing. */
std::optional<std::string> lireJetonBearer(std::string_view valeur);

/** Parses a complete header section (request line and header lines, without the final CR LF CR LF). */
struct EnTete {
  std::string methode;
  std::string cible;
  std::string jeton;
  std::uint64_t longueurContenu = 0;
};
std::optional<EnTete> analyserEnTete(std::string_view section);

}  // namespace okavix::wifi
