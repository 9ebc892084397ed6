// The devices that signed in to each account before: a device showing the token it then received
// skips the account's wait after wrong PINs typed elsewhere. Kept across restarts in the state file,
// as SHA-256 digests only: the file never holds a token that would open anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

// Devices remembered per account (a colleague's phone, tablet, computer...); the least recently used goes.
inline constexpr std::size_t kAppareilsParCompteMax = 8;

class AppareilsConnus {
 public:
  /**
   * Does `jeton` name a device that signed in to this account (an account object) with the
   * credentials it holds now? A changed PIN or password leaves every earlier device unknown.
   * Constant-time comparisons.
   */
  bool connu(const Json& compte, const std::string& jeton) const;

  /**
   * After a successful sign-in: the device's token, kept when it was already known to this account,
   * else a new one, remembered (the account's least recently used device is forgotten past the bound).
   */
  std::string retenir(const Json& compte, const std::string& jeton, std::uint64_t maintenantMs);

  /** Forgets the devices of every account that is not in `comptes` or not active. */
  void oublierComptesSansAcces(const Json& comptes);

  /** [{compte_id, empreinte_sha256, emis_le_ms, dernier_usage_ms}]: digests, never tokens. */
  Json versJson() const;

  /** Takes the devices of a state file (malformed entries skipped, each account's bound kept). */
  void charger(const Json& liste);

 private:
  struct Appareil {
    std::string empreinte;  // SHA-256 of the token and the account's credentials at issue
    std::uint64_t emisLeMs = 0;
    std::uint64_t dernierUsageMs = 0;
  };
  void ajouter(const std::string& compteId, Appareil appareil);
  std::map<std::string, std::vector<Appareil>> parCompte_;  // by account id
};

}  // namespace okavix::wifi
