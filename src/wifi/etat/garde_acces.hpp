// What the server remembers to slow down guessing: failed attempts per peer address, per account and
// across the whole office, and the devices that signed in to each account before. Accounts and the
// office are kept apart from addresses, so that failures from thousands of addresses can never push
// an account's count out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "wifi/etat/limiteur_tentatives.hpp"

namespace okavix::wifi {

// Wrong invitation codes from all addresses together: after this many in a window every address waits,
inline constexpr std::uint32_t kCodesErronesLibresBureau = 10;
// and after this many the live invitations are cancelled (a code cannot be found by chance so soon).
inline constexpr std::uint32_t kCodesErronesAvantAnnulation = 30;
// Devices remembered per account (a colleague's phone, tablet, computer...); the least recently used goes.
inline constexpr std::size_t kAppareilsParCompteMax = 8;

struct GardeAcces {
  LimiteurTentatives parAdresse;  // sign-ins, salt look-ups and joins, per peer address
  // Per account: accounts are few and each is known, so nothing is ever pushed out.
  LimiteurTentatives parCompte{ReglesTentatives{.clesMax = std::numeric_limits<std::size_t>::max()}};
  // Wrong invitation codes across every address: one key, waits capped at a minute.
  LimiteurTentatives bureau{ReglesTentatives{.echecsLibres = kCodesErronesLibresBureau, .delaiMaxMs = 60'000}};

  /** Does `jeton` name a device that signed in to this account before? Constant-time comparisons. */
  bool appareilConnu(const std::string& compteId, const std::string& jeton) const;

  /**
   * After a successful sign-in: the device's token, kept when it was already known to this account,
   * else a new one, remembered (the account's least recently used device is forgotten past the bound).
   */
  std::string retenirAppareil(const std::string& compteId, const std::string& jeton, std::uint64_t maintenantMs);

 private:
  struct Appareil {
    std::string jeton;
    std::uint64_t dernierUsageMs = 0;
  };
  std::map<std::string, std::vector<Appareil>> appareils_;  // by account id
};

}  // namespace okavix::wifi
