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
// A request body is one mutation or one sign-in: a record of a few kilobytes. The cap leaves room for
// a record with long notes while keeping what a peer can make the server hold small.
inline constexpr std::uint64_t kCorpsMax = 256 * 1024;

struct Requete {
  std::string methode;                // upper-cased
  std::string chemin;                 // before the first "?", decoded
  std::string requete;                // after the first "?", raw
  std::string jeton;                  // bearer token, possibly empty
  std::optional<std::string> hote;    // the Host header as sent, when there is one
  std::string typeContenu;            // the Content-Type header as sent, possibly empty
  std::string siAucuneCorrespondance; // the If-None-Match lines, joined by commas, possibly empty
  std::string corps;
  bool corpsTropGrand = false;        // the announced length is over kCorpsMax: the body was not read
  std::string adressePair;            // the peer's IPv4 address in dotted form, set by the server
};

/**
 * Reads up to `capacite` bytes into `tampon`: the count read, 0 at end of stream, negative on error
 * or time-out.
 */
using SourceOctets = std::function<std::ptrdiff_t(char* tampon, std::size_t capacite)>;

/**
 * Reads a request: the header section (at most 65,535 bytes before its CR LF CR LF), then the body up
 * to the content length. Nothing when the connection must be closed without an answer: header section
 * too long, end of stream or error before it ends, request line without method or target, or a body
 * cut short (the peer then sees a network failure and keeps its change for a later attempt, where an
 * answer to a partial body would make it drop the change).
 */
std::optional<Requete> lireRequete(const SourceOctets& source);

/** Content-Length: digits with an optional leading "+"; anything else is 0; an overflow is the largest value. */
std::uint64_t lireLongueurContenu(std::string_view valeur);

/** Does a Content-Type value name JSON ("application/json", any case, parameters allowed)? */
bool estTypeJson(std::string_view typeContenu);

/** The token of an "authorization" value ("Bearer " or "bearer " then the token), or nothing. */
std::optional<std::string> lireJetonBearer(std::string_view valeur);

/** Parses a complete header section (request line and header lines, without the final CR LF CR LF). */
struct EnTete {
  std::string methode;
  std::string cible;
  std::string jeton;
  std::optional<std::string> hote;
  std::string typeContenu;
  std::string siAucuneCorrespondance;
  std::uint64_t longueurContenu = 0;
};
std::optional<EnTete> analyserEnTete(std::string_view section);

}  // namespace okavix::wifi
