// The blob that carries a data key wrapped under one of this installation's wrapping keys:
//   version (1 byte) | wrapping key identifier (8) | nonce (12) | AES-256-GCM of the key (32) | tag (16)
// The version and the identifier are authenticated with the key, so neither can be swapped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace okavix::plateforme {

inline constexpr unsigned char kVersionEnveloppe = 1;
inline constexpr std::size_t kTailleIdentifiantEmballage = 8;
inline constexpr std::size_t kTailleCleEmballage = 32;
inline constexpr std::size_t kTailleNonceEnveloppe = 12;
inline constexpr std::size_t kTailleTagEnveloppe = 16;

/** One wrapping key of the keyring: a random identifier and 32 random bytes. */
struct CleEmballage {
  std::string identifiant;  // kTailleIdentifiantEmballage bytes
  std::string octets;       // kTailleCleEmballage bytes
};

/** Wraps `cle` under `emballage` with this nonce (12 bytes); nullopt on a size error or a crypto failure. */
std::optional<std::string> envelopper(const CleEmballage& emballage, std::string_view cle, std::string_view nonce);

/** The wrapping key identifier a blob names; nullopt when the blob is not of this format and version. */
std::optional<std::string> identifiantEnveloppe(std::string_view blob);

/** The key inside the blob; nullopt when the wrapping key is not the one or the blob was altered. */
std::optional<std::string> ouvrirEnveloppe(const CleEmballage& emballage, std::string_view blob);

}  // namespace okavix::plateforme
