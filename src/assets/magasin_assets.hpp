// The asset store: the front end's build output compiled into the program, Brotli-compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace okavix::assets {

struct Asset {
  std::string cle;           // the key actually found, with its leading "/"
  std::string octets;        // decompressed content
  std::string typeContenu;   // from the key's extension
};

/** Exact-key lookup (with or without the leading "/"); the decompressed bytes, or nothing. */
std::optional<std::string> lireExact(std::string_view cle);

/**
 * Lookup with the page fallback chain: the key, key + ".html", key + "/index.html", then
 * "index.html". Nothing only when even the entry page is absent.
 */
std::optional<Asset> chercher(std::string_view chemin);

/** Content type by extension. */
std::string_view typeContenu(std::string_view cle);

struct Totaux {
  std::size_t entrees = 0;
  std::size_t octetsBruts = 0;
  std::size_t octetsStockes = 0;
};
Totaux totaux();

}  // namespace okavix::assets
