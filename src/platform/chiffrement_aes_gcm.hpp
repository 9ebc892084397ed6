// AES-256-GCM through the system's cryptography: libcrypto here, BCrypt on Windows. The same bytes
// in and out on both, so a file sealed by one build opens with the other.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace okavix::plateforme {

inline constexpr std::size_t kOctetsCleAes = 32;
inline constexpr std::size_t kOctetsNonceGcm = 12;
inline constexpr std::size_t kOctetsEtiquetteGcm = 16;

using CleAes256 = std::array<unsigned char, kOctetsCleAes>;
using NonceGcm = std::array<unsigned char, kOctetsNonceGcm>;

/**
 * `clair` sealed under `cle` and `nonce` (never the same pair twice), `associees` authenticated with
 * it: the ciphertext followed by its 16-byte tag. Nothing when the library fails.
 */
std::optional<std::string> chiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view clair,
                                          std::string_view associees);

/**
 * The plaintext of a sealed text (ciphertext then tag). Nothing when the tag does not match (another
 * key, other associated data, altered bytes), when it is shorter than a tag, or when the library fails.
 */
std::optional<std::string> dechiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view scelle,
                                            std::string_view associees);

}  // namespace okavix::plateforme
