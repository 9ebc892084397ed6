// The request reader, driven by an in-memory source: limits, headers, body length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "wifi/http/requete_http.hpp"

using namespace okavix::wifi;

namespace {

/** Serves `donnees` in pieces of at most `morceau` bytes, then end of stream. */
SourceOctets sourceMemoire(const std::string& donnees, std::size_t morceau = kTailleBloc) {
  // The position sits behind a shared pointer because the lambda is not mutable and may be copied;
  // every copy then advances the same read offset.
  auto position = std::make_shared<std::size_t>(0);
  return [&donnees, morceau, position](char* tampon, std::size_t capacite) -> std::ptrdiff_t {
    // The smallest of the caller's room, the piece size and what is left. Once the offset reaches
    // the end this gives 0, which the reader takes as end of stream.
    const std::size_t n = std::min({capacite, morceau, donnees.size() - *position});
    std::copy_n(donnees.data() + *position, n, tampon);
    *position += n;
    return static_cast<std::ptrdiff_t>(n);
  };
}

}  // namespace

TEST(WifiRequete, LongueurDeContenu) {
  struct Cas {
    const char* valeur;
    std::uint64_t attendu;
  };
  // A leading '+' is accepted, but a leading space, a sign alone, a minus or any trailing letter
  // gives 0. A number too large for 64 bits saturates to UINT64_MAX instead of wrapping.
  const Cas cas[] = {{"12", 12},      {"+12", 12},      {"", 0},          {"+", 0},
                     {"abc", 0},      {"12a", 0},       {"-5", 0},        {" 7", 0},
                     {"5000000", 5'000'000}, {"262144", 262'144}, {"99999999999999999999999", UINT64_MAX}};
  for (const auto& c : cas) EXPECT_EQ(lireLongueurContenu(c.valeur), c.attendu) << c.valeur;
}

TEST(WifiRequete, JetonBearer) {
  struct Cas {
    const char* valeur;
    std::optional<std::string> jeton;
  };
  // "Bearer" and "bearer" are accepted but "BEARER" is not. Spaces around the token are trimmed.
  // "Bearer " yields an empty token, while "Bearer" with no space, or glued to the token, yields
  // none.
  const Cas cas[] = {{"Bearer abc", "abc"},    {"bearer  abc  ", "abc"}, {"BEARER abc", std::nullopt},
                     {"Basic abc", std::nullopt}, {"Bearer", std::nullopt}, {"Bearer ", ""},
                     {"Bearerabc", std::nullopt}};
  for (const auto& c : cas) EXPECT_EQ(lireJetonBearer(c.valeur), c.jeton) << c.valeur;
}

TEST(WifiRequete, LigneDeRequeteEtEnTetes) {
  // This one request checks several rules. The method is upper-cased and the path percent-decoded.
  // Spaces before the colon and any case in header names are tolerated, and a line without a colon
  // is skipped. The body is cut at Content-Length, so 4 bytes give "corp".
  const std::string brut =
      "get /api/wifi/salt%20x?identifiant=A%42+c HTTP/1.1\r\n"
      "AUTHORIZATION :  Bearer premier\r\n"
      "ligne sans deux-points\r\n"
      "authorization: bearer   second  \r\n"
      "Content-Length: 4\r\n\r\n"
      "corps-en-trop";
  // Pieces of 7 bytes make the request line, the headers and the blank-line terminator straddle
  // read boundaries.
  const auto r = lireRequete(sourceMemoire(brut, 7));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->methode, "GET");
  EXPECT_EQ(r->chemin, "/api/wifi/salt x");
  EXPECT_EQ(r->requete, "identifiant=A%42+c");  // the query stays raw
  EXPECT_EQ(r->jeton, "second");                 // a later line replaces an earlier one
  EXPECT_EQ(r->corps, "corp");
}

TEST(WifiRequete, FermeturesSansReponse) {
  const std::string sansCible = "GET\r\n\r\n";
  const std::string vide = "\r\n\r\n";
  const std::string inacheve = "GET / HTTP/1.1\r\nHost: x\r\n";
  // 19 bytes of prefix plus 70,000 bytes of value with no terminator pass the header-section limit
  // before any blank line arrives.
  const std::string tropLong = "GET / HTTP/1.1\r\nX: " + std::string(70'000, 'a');
  for (const std::string* brut : {&sansCible, &vide, &inacheve, &tropLong}) {
    EXPECT_FALSE(lireRequete(sourceMemoire(*brut))) << brut->substr(0, 30);
  }
}

TEST(WifiRequete, LimiteDeLaSectionEnTete) {
  // Before each read the buffer may hold at most 65,535 bytes: read byte by byte, the terminator must
  // end at byte 65,536 at the latest.
  const std::string prefixe = "GET / HTTP/1.1\r\nX: ";
  // The prefix is 19 bytes, so 19 + 65,513 + 4 makes exactly 65,536 bytes. The 1-byte source makes
  // the limit apply at every single read.
  const std::string justeAssez = prefixe + std::string(65'536 - 4 - prefixe.size(), 'a') + "\r\n\r\n";
  EXPECT_TRUE(lireRequete(sourceMemoire(justeAssez, 1)));
  // One byte more, 65,537 in all, puts the terminator one byte past what the buffer may hold.
  const std::string tropLong = prefixe + std::string(65'537 - 4 - prefixe.size(), 'a') + "\r\n\r\n";
  EXPECT_FALSE(lireRequete(sourceMemoire(tropLong, 1)));
}

TEST(WifiRequete, Corps) {
  struct Cas {
    std::string enTetes;
    std::string corps;
    std::optional<std::size_t> tailleAttendue;  // nothing: closed without an answer
    bool tropGrand;
  };
  const std::string grand(300'000, 'x');
  const Cas cas[] = {
      {"Content-Length: 262144\r\n", grand, 262'144, false},           // exactly the cap
      {"Content-Length: 262145\r\n", grand, 0, true},                  // over it: not read at all
      {"Content-Length: cinq\r\n", "abcde", 0, false},                 // letters read as 0
      {"Transfer-Encoding: chunked\r\n", "5\r\nabcde\r\n0\r\n\r\n", 0, false},  // no length: empty body
      {"Content-Length: 10\r\n", "abc", std::nullopt, false},          // cut short: no answer at all
  };
  for (const auto& c : cas) {
    // The header lines always end with the blank line, so only the body varies between cases.
    const std::string brut = "POST /api/wifi/login HTTP/1.1\r\n" + c.enTetes + "\r\n" + c.corps;
    const auto r = lireRequete(sourceMemoire(brut));
    // ASSERT rather than EXPECT, so that a mismatch stops the case before `r` is dereferenced
    // below.
    ASSERT_EQ(r.has_value(), c.tailleAttendue.has_value()) << c.enTetes;
    if (!r) continue;
    EXPECT_EQ(r->corps.size(), *c.tailleAttendue) << c.enTetes;
    EXPECT_EQ(r->corpsTropGrand, c.tropGrand) << c.enTetes;
  }
}

TEST(WifiRequete, HoteEtTypeDeContenu) {
  // The Host value is trimmed but its case is kept. The content type is matched ignoring case and
  // parameters after ';'.
  const auto r = lireRequete(sourceMemoire("POST / HTTP/1.1\r\nHOST:  Poste.local:47820 \r\ncontent-type: Application/JSON; charset=utf-8\r\n\r\n"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->hote, "Poste.local:47820");
  EXPECT_TRUE(estTypeJson(r->typeContenu));
  EXPECT_FALSE(lireRequete(sourceMemoire("GET / HTTP/1.1\r\n\r\n"))->hote.has_value());
  // Only application/json counts, so near names such as "jsonp" and a bare "json" are rejected.
  for (const char* type : {"text/plain", "application/jsonp", "", "application/x-www-form-urlencoded", "json"}) {
    EXPECT_FALSE(estTypeJson(type)) << type;
  }
}
