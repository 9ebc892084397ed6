// The five module tables: the only tables a collaborator's change may name. The front end's module
// catalogue is the source of these names; a host test checks that both lists agree.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace okavix::wifi {

inline constexpr std::array<std::string_view, 5> kTablesModules{
    "permanences_ecoute_juridique", "mediations_communautaires", "orientations_aide_legale",
    "campagnes_acces_droit",        "fonds_aide_juridique",
};

inline bool estTableModule(std::string_view table) {
  return std::find(kTablesModules.begin(), kTablesModules.end(), table) != kTablesModules.end();
}

}  // namespace okavix::wifi
