// The user's keyring through the Secret Service (libsecret): this installation's wrapping keys, as
// items of the application's own schema. Every call is bounded in time, so a session without a
// keyring, or with one that does not answer, gives Indisponible within seconds.
#pragma once

#include <chrono>

#include "platform/protecteur_trousseau.hpp"

namespace okavix::plateforme {

class TrousseauSecret final : public Trousseau {
 public:
  /** The longest one keyring call may take before it is cancelled (never the 25 s D-Bus default). */
  static constexpr std::chrono::milliseconds kDelaiAppel{3000};

  Lecture lire(std::string_view identifiant) override;
  std::optional<EchecCle> enregistrer(const CleEmballage& cle) override;
};

}  // namespace okavix::plateforme
