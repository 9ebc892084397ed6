// Wrapping data keys with a wrapping key kept in a keyring: the keyring behind an interface, so the
// rules (one wrapping key per installation, created on first use, blobs refused when their key is
// not in this keyring) are tested without a real one.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/cle_systeme.hpp"
#include "platform/enveloppe_cle.hpp"

namespace okavix::plateforme {

class Trousseau {
 public:
  /** A wrapping key, none, or the keyring did not answer (always Indisponible). */
  using Lecture = std::variant<std::optional<CleEmballage>, EchecCle>;

  virtual ~Trousseau() = default;
  /** The wrapping key with this identifier; with an empty identifier, any key of this installation. */
  virtual Lecture lire(std::string_view identifiant) = 0;
  /** Adds a wrapping key (never replaces one: each has its own identifier). */
  virtual std::optional<EchecCle> enregistrer(const CleEmballage& cle) = 0;
};

class ProtecteurParTrousseau final : public ProtecteurCle {
 public:
  explicit ProtecteurParTrousseau(Trousseau& trousseau) : trousseau_(trousseau) {}
  ResultatCle proteger(std::string_view cle) override;
  ResultatCle deproteger(std::string_view blob) override;

 private:
  Trousseau& trousseau_;
  // Two first wraps at once in this process would each create a wrapping key: one is enough.
  std::mutex creation_;
};

}  // namespace okavix::plateforme
