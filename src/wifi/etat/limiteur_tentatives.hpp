// Failed sign-ins and joins: after a few free failures under one key (an account, a peer address),
// each further attempt under that key must wait, twice as long each time. A person who mistypes once
// or twice never waits; guessing a six-digit PIN or invitation code online becomes hopeless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace okavix::wifi {

struct ReglesTentatives {
  std::uint32_t echecsLibres = 5;         // failures answered without any wait
  std::uint64_t premierDelaiMs = 1'000;   // wait after the first failure past the free ones, then doubled
  std::uint64_t delaiMaxMs = 300'000;     // 5 minutes at most
  std::uint64_t oubliMs = 900'000;        // a key quiet for 15 minutes starts afresh
  std::size_t clesMax = 4096;             // keys remembered at once (a bound on memory)
};

class LimiteurTentatives {
 public:
  explicit LimiteurTentatives(ReglesTentatives regles = {}) : regles_(regles) {}

  /** Milliseconds before an attempt under this key may be answered; 0 when it may go on now. */
  std::uint64_t attente(const std::string& cle, std::uint64_t maintenantMs) const;

  /** A failed attempt under this key. */
  void echec(const std::string& cle, std::uint64_t maintenantMs);

  /** Failures counted under this key and not yet forgotten. */
  std::uint32_t echecs(const std::string& cle, std::uint64_t maintenantMs) const;

  /** A successful attempt: the key starts afresh. */
  void reussite(const std::string& cle) { suivis_.erase(cle); }

 private:
  struct Suivi {
    std::uint32_t echecs = 0;
    std::uint64_t dernierEchecMs = 0;
    std::uint64_t libreAPartirDeMs = 0;
  };
  bool oublie(const Suivi& suivi, std::uint64_t maintenantMs) const;
  void faireDeLaPlace(std::uint64_t maintenantMs);

  ReglesTentatives regles_;
  std::unordered_map<std::string, Suivi> suivis_;
};

/** "Trop de tentatives. Réessayez dans {n} secondes." with n rounded up ("1 seconde" at least). */
std::string messageTropDeTentatives(std::uint64_t attenteMs);

}  // namespace okavix::wifi
