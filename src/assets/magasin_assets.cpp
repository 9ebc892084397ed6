/*
 * Serves files compiled into the program from the generated tables. A key is first given a leading
 * "/", then located by the two-level perfect hash in trouverEntree, and its Brotli stream is
 * decompressed into a string. chercher tries a chain of candidate keys and pairs the first hit
 * with a content type taken from its extension. totaux sums sizes over the same tables.
 */
#include "assets/magasin_assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

#include "assets/donnees_assets.hpp"

namespace okavix::assets {

namespace {

using namespace donnees;

const Entree* trouverEntree(std::string_view cle) {
  // An empty table returns here, before any modulo or table read.
  if (kNombreEntrees == 0) return nullptr;
  // Both hashes must match the build tool's: seed 0 picks the bucket, and that bucket's
  // displacement seeds the slot hash.
  const std::size_t seau = hacher(0, cle.data(), cle.size()) % kNombreSeaux;
  const std::size_t place = hacher(kDeplacements[seau], cle.data(), cle.size()) % kNombreCases;
  const std::int32_t indice = kCases[place];
  if (indice < 0) return nullptr;
  const Entree& e = kEntrees[indice];
  // A key that is not in the table can still land on a slot owned by another entry, so the full
  // stored key is compared before returning it.
  if (std::string_view(e.cle, e.longueurCle) != cle) return nullptr;
  return &e;
}

std::string decompresser(const Contenu& c) {
  std::string sortie(c.longueurBrute, '\0');
  std::size_t taille = c.longueurBrute;
  const auto resultat = BrotliDecoderDecompress(c.longueurStockee, c.octets, &taille,
                                                reinterpret_cast<std::uint8_t*>(sortie.data()));
  // A failed stream, or a size other than the recorded raw length, gives an empty string rather
  // than partial output.
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != c.longueurBrute) return {};
  return sortie;
}

std::string avecBarre(std::string_view cle) {
  // "app.js" becomes "/app.js", "/app.js" is kept as is, and an empty key becomes "/".
  if (!cle.empty() && cle.front() == '/') return std::string(cle);
  return "/" + std::string(cle);
}

}  // namespace

std::optional<std::string> lireExact(std::string_view cle) {
  const Entree* e = trouverEntree(avecBarre(cle));
  if (e == nullptr) return std::nullopt;
  return decompresser(kContenus[e->contenu]);
}

std::string_view typeContenu(std::string_view cle) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},
  }};
  for (const auto& [extension, type] : kTypes) {
    // Suffixes are tried in table order, so "/a.json" gets application/json because ".js" does not
    // match "son". A key with no listed extension falls through to octet-stream.
    if (cle.size() >= extension.size() && cle.substr(cle.size() - extension.size()) == extension) return type;
  }
  return "application/octet-stream";
}

std::optional<Asset> chercher(std::string_view chemin) {
  const std::string cle = avecBarre(chemin);
  // For "/aide" the candidates are "/aide", "/aide.html", "/aide/index.html" and then
  // "/index.html", so unknown paths get the entry page; Asset::cle records the candidate that
  // matched.
  const std::string candidats[] = {cle, cle + ".html", cle + "/index.html", "/index.html"};
  for (const auto& candidat : candidats) {
    if (auto octets = lireExact(candidat)) {
      return Asset{candidat, std::move(*octets), std::string(typeContenu(candidat))};
    }
  }
  return std::nullopt;
}

Totaux totaux() {
  Totaux t;
  t.entrees = kNombreEntrees;
  for (std::size_t i = 0; i < kNombreContenus; ++i) t.octetsStockes += kContenus[i].longueurStockee;
  // Raw size is counted per entry, so identical files that share one Contenu are each counted,
  // while stored size counts each Contenu once.
  for (std::size_t i = 0; i < kNombreEntrees; ++i) t.octetsBruts += kContenus[kEntrees[i].contenu].longueurBrute;
  return t;
}

}  // namespace okavix::assets
