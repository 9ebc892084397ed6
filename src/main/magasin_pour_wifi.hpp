// The collaboration server serves the front end to collaborators from the program's asset store.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "assets/magasin_assets.hpp"
#include "wifi/api/fichiers_front.hpp"

namespace okavix {

/** The asset store's lookup, fallbacks included, as the collaboration server takes it. */
inline std::optional<wifi::FichierFront> chercherDansLeMagasin(std::string_view chemin) {
  auto asset = assets::chercher(chemin);
  if (!asset) return std::nullopt;
  return wifi::FichierFront{std::move(asset->octets), std::move(asset->typeContenu)};
}

}  // namespace okavix
