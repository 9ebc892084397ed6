/*
 * Reads the system clock as milliseconds since the epoch and formats such an instant as UTC ISO
 * 8601 text.
 */
#include "wifi/etat/horloge.hpp"

#include <chrono>
#include <cstdio>

namespace okavix::wifi {

std::uint64_t maintenantSystemeMs() {
  const auto depuisEpoque = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(depuisEpoque).count());
}

std::string instantIso(std::uint64_t ms) {
  using namespace std::chrono;
  // Example: 90,061,001 ms is day 1, which is 1970-01-02, with 3,661,001 ms left, giving
  // 01:01:01.001.
  const sys_days jour{days{static_cast<std::int64_t>(ms / 86'400'000)}};
  const year_month_day date{jour};
  const std::uint64_t dansJour = ms % 86'400'000;
  // 32 bytes hold the 24 characters and the terminator.
  char texte[32];
  std::snprintf(texte, sizeof texte, "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<unsigned>(dansJour / 3'600'000), static_cast<unsigned>(dansJour / 60'000 % 60),
                static_cast<unsigned>(dansJour / 1000 % 60), static_cast<unsigned>(dansJour % 1000));
  return texte;
}

}  // namespace okavix::wifi
