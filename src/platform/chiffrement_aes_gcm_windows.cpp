// AES-256-GCM through the system's BCrypt on Windows (the Linux build uses libcrypto).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "platform/chiffrement_aes_gcm.hpp"

namespace okavix::plateforme {

namespace {

/** An AES key in GCM mode, released with its provider. */
class CleGcm {
 public:
  // The provider is opened, its chaining mode set to GCM and the key generated from the 32 bytes.
  // ok_ is true only if all three steps succeed, and && skips the later steps after a failure.
  // sizeof counts the wide string's bytes, terminator included.
  explicit CleGcm(const CleAes256& cle) {
    static const wchar_t kModeGcm[] = BCRYPT_CHAIN_MODE_GCM;
    ok_ = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithme_, BCRYPT_AES_ALGORITHM, nullptr, 0)) &&
          BCRYPT_SUCCESS(BCryptSetProperty(algorithme_, BCRYPT_CHAINING_MODE,
                                           reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(kModeGcm)), sizeof kModeGcm, 0)) &&
          BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(algorithme_, &cle_, nullptr, 0, const_cast<PUCHAR>(cle.data()),
                                                    static_cast<ULONG>(cle.size()), 0));
  }
  // The key is destroyed before the provider it was made from. Each handle is released only if it
  // was obtained.
  ~CleGcm() {
    if (cle_ != nullptr) BCryptDestroyKey(cle_);
    if (algorithme_ != nullptr) BCryptCloseAlgorithmProvider(algorithme_, 0);
  }
  // Copying is deleted so the handles are never released twice.
  CleGcm(const CleGcm&) = delete;
  CleGcm& operator=(const CleGcm&) = delete;
  bool ok() const { return ok_; }
  BCRYPT_KEY_HANDLE poignee() const { return cle_; }

 private:
  BCRYPT_ALG_HANDLE algorithme_ = nullptr;
  BCRYPT_KEY_HANDLE cle_ = nullptr;
  bool ok_ = false;
};

PUCHAR octets(std::string_view texte) { return reinterpret_cast<PUCHAR>(const_cast<char*>(texte.data())); }

/** Compares in a time that does not depend on where the texts differ. */
bool memesOctets(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// Every ULONG cast below comes after this check.
bool tailleAcceptee(std::string_view texte) { return texte.size() <= static_cast<std::size_t>(ULONG_MAX / 2); }

// The same structure serves both directions: encryption writes the tag into etiquette, and
// decryption reads the expected tag from it. Associated data is given as a null pointer when it is
// empty.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO infoGcm(const NonceGcm& nonce, std::string_view associees, unsigned char* etiquette) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info{};
  info.cbSize = sizeof info;
  info.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
  info.pbNonce = const_cast<PUCHAR>(nonce.data());
  info.cbNonce = static_cast<ULONG>(nonce.size());
  info.pbAuthData = associees.empty() ? nullptr : octets(associees);
  info.cbAuthData = static_cast<ULONG>(associees.size());
  info.pbTag = etiquette;
  info.cbTag = static_cast<ULONG>(kOctetsEtiquetteGcm);
  return info;
}

}  // namespace

std::optional<std::string> chiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view clair,
                                          std::string_view associees) {
  if (!tailleAcceptee(clair) || !tailleAcceptee(associees)) return std::nullopt;
  // A key object is made for each call and released when gcm goes out of scope.
  const CleGcm gcm(cle);
  if (!gcm.ok()) return std::nullopt;
  std::string sortie(clair.size() + kOctetsEtiquetteGcm, '\0');
  auto* ecrit = reinterpret_cast<unsigned char*>(sortie.data());
  // The tag pointer aims just past the ciphertext, so the output is already ciphertext followed by
  // tag.
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = infoGcm(nonce, associees, ecrit + clair.size());
  ULONG n = 0;
  // An empty plaintext is passed as null buffers of length zero, and a tag over the associated
  // data is still produced.
  if (!BCRYPT_SUCCESS(BCryptEncrypt(gcm.poignee(), clair.empty() ? nullptr : octets(clair), static_cast<ULONG>(clair.size()),
                                    &info, nullptr, 0, clair.empty() ? nullptr : ecrit,
                                    static_cast<ULONG>(clair.size()), &n, 0)) ||
      n != clair.size()) {
    return std::nullopt;
  }
  return sortie;
}

std::optional<std::string> dechiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view scelle,
                                            std::string_view associees) {
  if (scelle.size() < kOctetsEtiquetteGcm || !tailleAcceptee(scelle) || !tailleAcceptee(associees)) return std::nullopt;
  const std::string_view chiffre = scelle.substr(0, scelle.size() - kOctetsEtiquetteGcm);
  // The tag is copied into a writable string because pbTag is not const.
  std::string etiquette(scelle.substr(chiffre.size()));
  const CleGcm gcm(cle);
  if (!gcm.ok()) return std::nullopt;
  std::string clair(chiffre.size(), '\0');
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info =
      infoGcm(nonce, associees, reinterpret_cast<unsigned char*>(etiquette.data()));
  ULONG n = 0;
  // A tag that does not match fails here (STATUS_AUTH_TAG_MISMATCH): nothing is returned.
  if (!BCRYPT_SUCCESS(BCryptDecrypt(gcm.poignee(), chiffre.empty() ? nullptr : octets(chiffre),
                                    static_cast<ULONG>(chiffre.size()), &info, nullptr, 0,
                                    chiffre.empty() ? nullptr : reinterpret_cast<PUCHAR>(clair.data()),
                                    static_cast<ULONG>(clair.size()), &n, 0)) ||
      n != clair.size()) {
    return std::nullopt;
  }
  // Wine's BCrypt has been seen to let a text through under another key, nonce or associated data
  // right after a good one (its tag left unchecked): the tag is computed again from the plaintext.
  const auto recalcule = chiffrerAesGcm(cle, nonce, clair, associees);
  // Encrypting again gives ciphertext followed by tag. The part from clair.size() onward is the
  // 16-byte tag, compared with the received one in constant time.
  if (!recalcule || !memesOctets(std::string_view(*recalcule).substr(clair.size()), etiquette)) return std::nullopt;
  return clair;
}

}  // namespace okavix::plateforme
