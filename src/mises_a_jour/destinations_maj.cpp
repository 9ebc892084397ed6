#include "mises_a_jour/destinations_maj.hpp"

#include "config_build.hpp"

namespace okavix::mises_a_jour {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool commencePar(std::string_view texte, std::string_view prefixe) { return texte.substr(0, prefixe.size()) == prefixe; }

}  // namespace

std::vector<std::string> prefixesManifeste() {
  std::vector<std::string> prefixes;
  for (std::string_view hote : config::kHotesMiseAJour) {
    for (std::string_view chemin : kCheminsManifeste) {
      prefixes.push_back("https://" + std::string(hote) + std::string(chemin));
    }
  }
  return prefixes;
}

bool manifesteAutorise(std::string_view url) {
  // The prefix list is rebuilt on each call, in host-then-path order.
  for (const auto& prefixe : prefixesManifeste()) {
    if (commencePar(url, prefixe)) return true;
  }
  return false;
}

bool telechargementAutorise(std::string_view url) {
  for (std::string_view hote : config::kHotesMiseAJour) {
    // The trailing "/" makes sure a longer host name that merely begins with an update host does
    // not match.
    if (commencePar(url, "https://" + std::string(hote) + "/")) return true;
  }
  return false;
}

}  // namespace okavix::mises_a_jour
