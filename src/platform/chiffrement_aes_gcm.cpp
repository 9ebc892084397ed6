/*
 * Implements AES-256-GCM with OpenSSL's EVP interface. Each call creates a fresh cipher context,
 * freed when the unique_ptr goes out of scope. It selects the cipher, sets the nonce length, gives
 * the key and nonce, then feeds the associated data and then the text. Sealing reads the tag out
 * after the final step; opening sets the expected tag before the final step, which checks it.
 * Sealed output is the ciphertext followed by the 16-byte tag.
 */
#include "platform/chiffrement_aes_gcm.hpp"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace okavix::plateforme {

namespace {

using Contexte = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* octets(std::string_view texte) { return reinterpret_cast<const unsigned char*>(texte.data()); }

// EVP takes lengths as int, so larger inputs are refused rather than truncated by the casts below.
bool tailleAcceptee(std::string_view texte) { return texte.size() <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

std::optional<std::string> chiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view clair,
                                          std::string_view associees) {
  if (!tailleAcceptee(clair) || !tailleAcceptee(associees)) return std::nullopt;
  Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  // GCM ciphertext is as long as the plaintext, so the buffer holds the ciphertext with room for
  // the tag right after it.
  std::string sortie(clair.size() + kOctetsEtiquetteGcm, '\0');
  auto* ecrit = reinterpret_cast<unsigned char*>(sortie.data());
  int n = 0;
  int fin = 0;
  // The nonce length is set between the two init calls because it must be known before the nonce
  // is given. Associated data is passed with a null output buffer and skipped when empty. The &&
  // chain stops at the first failing step.
  const bool ok =
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, cle.data(), nonce.data()) == 1 &&
      (associees.empty() ||
       EVP_EncryptUpdate(ctx.get(), nullptr, &n, octets(associees), static_cast<int>(associees.size())) == 1) &&
      EVP_EncryptUpdate(ctx.get(), ecrit, &n, octets(clair), static_cast<int>(clair.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), ecrit + n, &fin) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kOctetsEtiquetteGcm), ecrit + clair.size()) == 1;
  // GCM's final step writes no bytes, so n + fin must equal the plaintext length.
  if (!ok || static_cast<std::size_t>(n + fin) != clair.size()) return std::nullopt;
  return sortie;
}

std::optional<std::string> dechiffrerAesGcm(const CleAes256& cle, const NonceGcm& nonce, std::string_view scelle,
                                            std::string_view associees) {
  if (scelle.size() < kOctetsEtiquetteGcm || !tailleAcceptee(scelle) || !tailleAcceptee(associees)) return std::nullopt;
  // The last 16 bytes are the tag. For example, a 40-byte sealed text gives 24 bytes of ciphertext
  // and a 16-byte tag.
  const std::string_view chiffre = scelle.substr(0, scelle.size() - kOctetsEtiquetteGcm);
  // The tag is copied into a writable string because the control call takes a non-const pointer.
  std::string etiquette(scelle.substr(chiffre.size()));
  Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  std::string clair(chiffre.size(), '\0');
  auto* ecrit = reinterpret_cast<unsigned char*>(clair.data());
  int n = 0;
  int fin = 0;
  const bool ok =
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, cle.data(), nonce.data()) == 1 &&
      (associees.empty() ||
       EVP_DecryptUpdate(ctx.get(), nullptr, &n, octets(associees), static_cast<int>(associees.size())) == 1) &&
      EVP_DecryptUpdate(ctx.get(), ecrit, &n, octets(chiffre), static_cast<int>(chiffre.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kOctetsEtiquetteGcm), etiquette.data()) == 1 &&
      // The tag is checked here: a wrong key or an altered byte ends in failure, and nothing is returned.
      EVP_DecryptFinal_ex(ctx.get(), ecrit + n, &fin) == 1;
  if (!ok || static_cast<std::size_t>(n + fin) != clair.size()) return std::nullopt;
  return clair;
}

}  // namespace okavix::plateforme
