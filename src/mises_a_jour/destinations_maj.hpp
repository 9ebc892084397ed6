// Where update traffic may go: the manifest addresses and the download addresses of the maker's
// update server (host names from config/build.json, www form first). Byte-for-byte prefix tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace okavix::mises_a_jour {

/** The two paths of the manifest on the update server. */
inline constexpr std::string_view kCheminsManifeste[] = {
    "/wp-json/okavix/v2/update/manifest",
    "/index.php?rest_route=/okavix/v2/update/manifest",
};

/** The accepted manifest prefixes, in the order they are tried: each host, each path. */
std::vector<std::string> prefixesManifeste();

/** True when the manifest address begins with one of the accepted prefixes (case-sensitive). */
bool manifesteAutorise(std::string_view url);

/** True when the download address is "https://" + an update host + "/" + anything. */
bool telechargementAutorise(std::string_view url);

}  // namespace okavix::mises_a_jour
