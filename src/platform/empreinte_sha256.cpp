/*
 * Computes the SHA-256 of a byte string with OpenSSL's one-shot EVP_Digest and returns it as
 * lower-case hexadecimal, throwing std::runtime_error when the digest fails.
 */
#include "platform/empreinte_sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace okavix::plateforme {

std::string empreinteSha256(std::string_view octets) {
  unsigned char condense[EVP_MAX_MD_SIZE];
  unsigned int taille = 0;
  if (EVP_Digest(octets.data(), octets.size(), condense, &taille, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("calcul SHA-256 impossible");
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(taille * 2);
  for (unsigned int i = 0; i < taille; ++i) {
    // High nibble first, then low: byte 0xA3 gives "a3".
    hex.push_back(kHex[condense[i] >> 4]);
    hex.push_back(kHex[condense[i] & 0x0f]);
  }
  return hex;
}

}  // namespace okavix::plateforme
