// The asset packer's perfect-hash table (a build-machine tool, so these run on Linux only): every
// key gets a slot of its own, for empty, single, colliding and large key sets; duplicates refused.
#include "empaquetage.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/donnees_assets.hpp"

using namespace okavix::outils;
using okavix::assets::donnees::hacher;

namespace {

// Two keys that share a bucket and, with the first displacement, a slot as well (as in the fixture store).
constexpr std::string_view kCollisionA = "/collision/a.txt";
constexpr std::string_view kCollisionB = "/collision/gn.txt";

}  // namespace

TEST(TableParfaite, ChaqueCleASaPropreCase) {
  std::vector<std::string> nombreuses;
  for (int i = 0; i < 300; ++i) nombreuses.push_back("/icones/icone-" + std::to_string(i) + ".svg");
  const std::vector<std::vector<std::string>> jeux{
      {},
      {"/index.html"},
      {std::string(kCollisionA), std::string(kCollisionB), "/index.html"},
      nombreuses,
  };
  for (const auto& cles : jeux) {
    const auto table = construireTableParfaite(cles);
    ASSERT_EQ(table.deplacements.size(), nombreSeaux(cles.size()));
    ASSERT_EQ(table.cases.size(), nombreCases(cles.size()));
    std::set<std::size_t> prises;
    for (std::size_t i = 0; i < cles.size(); ++i) {
      const auto& cle = cles[i];
      const std::size_t s = hacher(0, cle.data(), cle.size()) % table.deplacements.size();
      const std::size_t c = hacher(table.deplacements[s], cle.data(), cle.size()) % table.cases.size();
      EXPECT_EQ(table.cases[c], static_cast<std::int32_t>(i)) << cle;
      prises.insert(c);
    }
    EXPECT_EQ(prises.size(), cles.size());
  }
  EXPECT_THROW(construireTableParfaite({"/a", "/b", "/a"}), std::runtime_error);
}
