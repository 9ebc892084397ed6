// SHA-256 through the system's BCrypt on Windows (the Linux build uses libcrypto).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/empreinte_sha256.hpp"

namespace okavix::plateforme {

std::string empreinteSha256(std::string_view octets) {
  BCRYPT_ALG_HANDLE algorithme = nullptr;
  BCRYPT_HASH_HANDLE calcul = nullptr;
  std::array<unsigned char, 32> condense{};
  // The hash object is created only when the provider opened.
  bool ok = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithme, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
            BCRYPT_SUCCESS(BCryptCreateHash(algorithme, &calcul, nullptr, 0, nullptr, 0, 0));
  for (std::size_t lus = 0; ok && lus < octets.size();) {
    // BCryptHashData takes a ULONG length, so input is fed in pieces of at most 2^30 bytes; empty
    // input feeds nothing and still finishes to the digest of no bytes.
    const ULONG morceau = static_cast<ULONG>(std::min<std::size_t>(octets.size() - lus, 1u << 30));
    ok = BCRYPT_SUCCESS(BCryptHashData(calcul, reinterpret_cast<PUCHAR>(const_cast<char*>(octets.data() + lus)), morceau, 0));
    lus += morceau;
  }
  ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(calcul, condense.data(), static_cast<ULONG>(condense.size()), 0));
  // Both handles are released on success and failure alike, hash before provider, before any
  // throw.
  if (calcul != nullptr) BCryptDestroyHash(calcul);
  if (algorithme != nullptr) BCryptCloseAlgorithmProvider(algorithme, 0);
  if (!ok) throw std::runtime_error("calcul SHA-256 impossible");
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  // Always 32 bytes, so exactly 64 characters, high nibble first.
  for (unsigned char o : condense) {
    hex.push_back(kHex[o >> 4]);
    hex.push_back(kHex[o & 0x0f]);
  }
  return hex;
}

}  // namespace okavix::plateforme
