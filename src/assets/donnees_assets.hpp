// Layout of the generated asset table (written by tools/empaqueter_assets.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace okavix::assets::donnees {

struct Entree {
  const char* cle;          // "/index.html"
  std::size_t longueurCle;
  std::uint32_t contenu;    // index into kContenus (identical files share one)
};

struct Contenu {
  const unsigned char* octets;  // Brotli stream
  std::size_t longueurStockee;
  std::size_t longueurBrute;
};

// Two-level perfect hash ("hash and displace"): bucket = h(0, key) % kNombreSeaux,
// slot = h(kDeplacements[bucket], key) % kNombreCases; kCases[slot] is an index into kEntrees or -1.
extern const Entree kEntrees[];
extern const std::size_t kNombreEntrees;
extern const Contenu kContenus[];
extern const std::size_t kNombreContenus;
extern const std::uint32_t kDeplacements[];
extern const std::size_t kNombreSeaux;
extern const std::int32_t kCases[];
extern const std::size_t kNombreCases;

/** FNV-1a over the seed's four bytes then the key: the same function at build and at run time. */
constexpr std::uint64_t hacher(std::uint32_t graine, const char* cle, std::size_t longueur) {
  std::uint64_t h = 1469598103934665603ULL;
  for (int i = 0; i < 4; ++i) {
    h ^= (graine >> (8 * i)) & 0xFFU;
    h *= 1099511628211ULL;
  }
  for (std::size_t i = 0; i < longueur; ++i) {
    h ^= static_cast<unsigned char>(cle[i]);
    h *= 1099511628211ULL;
  }
  return h ^ (h >> 29);
}

}  // namespace okavix::assets::donnees
