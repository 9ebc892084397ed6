/*
 * Counts failures per key and, once past the free ones, sets an instant before which that key must
 * wait, doubling the wait each time up to a cap. A key quiet long enough is forgotten. When the
 * map is full, forgotten keys make room first, then the key idle longest.
 */
#include "wifi/etat/limiteur_tentatives.hpp"

#include <algorithm>

namespace okavix::wifi {

bool LimiteurTentatives::oublie(const Suivi& suivi, std::uint64_t maintenantMs) const {
  // The first test keeps the unsigned subtraction from wrapping if the clock went back, and a key
  // still under a wait is never forgotten.
  return maintenantMs >= suivi.dernierEchecMs && maintenantMs - suivi.dernierEchecMs > regles_.oubliMs &&
         maintenantMs >= suivi.libreAPartirDeMs;
}

std::uint64_t LimiteurTentatives::attente(const std::string& cle, std::uint64_t maintenantMs) const {
  const auto it = suivis_.find(cle);
  if (it == suivis_.end() || it->second.libreAPartirDeMs <= maintenantMs) return 0;
  return it->second.libreAPartirDeMs - maintenantMs;
}

std::uint32_t LimiteurTentatives::echecs(const std::string& cle, std::uint64_t maintenantMs) const {
  const auto it = suivis_.find(cle);
  if (it == suivis_.end() || oublie(it->second, maintenantMs)) return 0;
  return it->second.echecs;
}

void LimiteurTentatives::echec(const std::string& cle, std::uint64_t maintenantMs) {
  auto it = suivis_.find(cle);
  if (it == suivis_.end()) {
    if (suivis_.size() >= regles_.clesMax) faireDeLaPlace(maintenantMs);
    it = suivis_.emplace(cle, Suivi{}).first;
  } else if (oublie(it->second, maintenantMs)) {
    it->second = Suivi{};
  }
  Suivi& suivi = it->second;
  ++suivi.echecs;
  suivi.dernierEchecMs = maintenantMs;
  if (suivi.echecs >= regles_.echecsLibres) {
    // Doubling stops well before the shift could overflow; the cap is reached long before anyway.
    const std::uint32_t rang = std::min<std::uint32_t>(suivi.echecs - regles_.echecsLibres, 20);
    // With the defaults, the 5th failure waits 1 s, the 6th 2 s and the 13th 256 s, and the 14th
    // is capped at 300 s.
    const std::uint64_t delai = std::min(regles_.delaiMaxMs, regles_.premierDelaiMs << rang);
    suivi.libreAPartirDeMs = maintenantMs + delai;
  }
}

void LimiteurTentatives::faireDeLaPlace(std::uint64_t maintenantMs) {
  std::erase_if(suivis_, [&](const auto& entree) { return oublie(entree.second, maintenantMs); });
  if (suivis_.size() < regles_.clesMax) return;
  // Still full: the key whose last failure is oldest goes.
  const auto plusAncien = std::min_element(suivis_.begin(), suivis_.end(), [](const auto& a, const auto& b) {
    return a.second.dernierEchecMs < b.second.dernierEchecMs;
  });
  suivis_.erase(plusAncien);
}

std::string messageTropDeTentatives(std::uint64_t attenteMs) {
  // Rounded up: 1,001 ms gives 2 seconds, and 0 still gives 1.
  const std::uint64_t secondes = std::max<std::uint64_t>(1, (attenteMs + 999) / 1000);
  return "Trop de tentatives. Réessayez dans " + std::to_string(secondes) + (secondes == 1 ? " seconde." : " secondes.");
}

}  // namespace okavix::wifi
