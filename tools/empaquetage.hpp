// Packing of the front-end build into the asset store's generated source: every file
// Brotli-compressed (identical files stored once) and a perfect-hash table of the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace okavix::outils {

/**
 * Two-level perfect hash ("hash and displace"), the layout read by src/assets:
 * bucket = hacher(0, key) % deplacements.size(), slot = hacher(deplacements[bucket], key) % cases.size(),
 * cases[slot] = the key's index, -1 for a free slot.
 */
struct TableParfaite {
  std::vector<std::uint32_t> deplacements;
  std::vector<std::int32_t> cases;
};

/** Number of buckets and slots for a number of keys. */
std::size_t nombreSeaux(std::size_t nombreCles);
std::size_t nombreCases(std::size_t nombreCles);

/** Builds the table; throws std::runtime_error for a repeated key or when no displacement fits. */
TableParfaite construireTableParfaite(const std::vector<std::string>& cles);

struct Empaquetage {
  std::string source;  // the generated C++ source
  std::size_t entrees = 0;
  std::size_t contenus = 0;
  std::size_t octetsBruts = 0;
  std::size_t octetsStockes = 0;
};

/** Packs every regular file under `racine`, keyed by its path from there with a leading "/". */
Empaquetage empaqueterDossier(const std::filesystem::path& racine);

}  // namespace okavix::outils
