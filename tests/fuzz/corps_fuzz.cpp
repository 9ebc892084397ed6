// libFuzzer target: arbitrary bytes through the reader of API request bodies. Whatever comes in, the
// handlers get an object no deeper than the limit; the depth pass over the bytes agrees with the
// depth of what a plain parse builds; and the object written back reads as the same value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wifi/api/api_wifi.hpp"
#include "wifi/http/lecture_json.hpp"

using namespace okavix::wifi;

namespace {

void verifier(bool condition) {
  if (!condition) std::abort();
}

/** Nesting depth of a value (0 for a scalar), without recursion. */
std::size_t profondeur(const Json& racine) {
  std::size_t maximum = 0;
  std::vector<std::pair<const Json*, std::size_t>> pile{{&racine, 0}};
  while (!pile.empty()) {
    const auto [valeur, niveau] = pile.back();
    pile.pop_back();
    if (!valeur->is_structured()) continue;
    maximum = std::max(maximum, niveau + 1);
    for (const Json& enfant : *valeur) pile.emplace_back(&enfant, niveau + 1);
  }
  return maximum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const Json corps = corpsJson(texte);
  verifier(corps.is_object());
  verifier(profondeur(corps) <= kProfondeurCorpsMax);
  verifier(corpsJson(jsonCompact(corps)) == corps);

  if (texte.find('\0') != std::string_view::npos) {
    verifier(corps.empty());  // never JSON (a plain parse would stop at the NUL)
    return 0;
  }
  const Json brut = Json::parse(texte, nullptr, false);
  if (brut.is_discarded()) {
    verifier(corps.empty());
    return 0;
  }
  const std::size_t profondeurBrute = profondeur(brut);
  verifier(imbricationDepasse(texte, kProfondeurCorpsMax) == (profondeurBrute > kProfondeurCorpsMax));
  if (profondeurBrute <= kProfondeurCorpsMax) verifier(brut.is_object() ? corps == brut : corps.empty());
  return 0;
}
