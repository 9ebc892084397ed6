// What the server remembers to slow down guessing: failed attempts per peer address, per account and
// across the whole office, and the devices that signed in to each account before. Accounts and the
// office are kept apart from addresses, so that failures from thousands of addresses can never push
// an account's count out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "wifi/etat/appareils_connus.hpp"
#include "wifi/etat/limiteur_tentatives.hpp"

namespace okavix::wifi {

// Wrong invitation codes from all addresses together: after this many in a window every address waits,
inline constexpr std::uint32_t kCodesErronesLibresBureau = 10;
// and after this many the live invitations are cancelled (a code cannot be found by chance so soon).
inline constexpr std::uint32_t kCodesErronesAvantAnnulation = 30;

struct GardeAcces {
  LimiteurTentatives parAdresse;  // sign-ins, salt look-ups and joins, per peer address
  // Per account: accounts are few and each is known, so nothing is ever pushed out.
  LimiteurTentatives parCompte{ReglesTentatives{.clesMax = std::numeric_limits<std::size_t>::max()}};
  // Wrong invitation codes across every address: one key, waits capped at a minute.
  LimiteurTentatives bureau{ReglesTentatives{.echecsLibres = kCodesErronesLibresBureau, .delaiMaxMs = 60'000}};

  AppareilsConnus appareils;  // devices that signed in before, per account (kept in the state file)
};

}  // namespace okavix::wifi
