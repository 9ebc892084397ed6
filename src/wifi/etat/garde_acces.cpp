/*
 * Remembers, per account, the tokens of devices that signed in before. A known token has its last
 * use refreshed. An unknown or empty token gets a new one, and once the account holds
 * kAppareilsParCompteMax devices the least recently used is evicted first.
 */
#include "wifi/etat/garde_acces.hpp"

#include <algorithm>

#include "wifi/etat/regles_session.hpp"
#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

bool GardeAcces::appareilConnu(const std::string& compteId, const std::string& jeton) const {
  if (compteId.empty() || jeton.empty()) return false;
  const auto it = appareils_.find(compteId);
  if (it == appareils_.end()) return false;
  bool trouve = false;
  // Every stored token is compared with no early exit, so the time taken does not depend on which
  // device matches.
  for (const Appareil& a : it->second) trouve = egauxTempsConstant(a.jeton, jeton) || trouve;
  return trouve;
}

std::string GardeAcces::retenirAppareil(const std::string& compteId, const std::string& jeton,
                                        std::uint64_t maintenantMs) {
  std::vector<Appareil>& liste = appareils_[compteId];
  for (Appareil& a : liste) {
    if (!jeton.empty() && egauxTempsConstant(a.jeton, jeton)) {
      a.dernierUsageMs = maintenantMs;
      return a.jeton;
    }
  }
  if (liste.size() >= kAppareilsParCompteMax) {
    liste.erase(std::min_element(liste.begin(), liste.end(), [](const Appareil& a, const Appareil& b) {
      return a.dernierUsageMs < b.dernierUsageMs;
    }));
  }
  liste.push_back({nouveauJeton(), maintenantMs});
  return liste.back().jeton;
}

}  // namespace okavix::wifi
