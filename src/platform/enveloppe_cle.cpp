#include "platform/enveloppe_cle.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

#include "platform/cle_systeme.hpp"

namespace okavix::plateforme {

namespace {

constexpr std::size_t kTailleEntete = 1 + kTailleIdentifiantEmballage;
constexpr std::size_t kTailleEnveloppe = kTailleEntete + kTailleNonceEnveloppe + kTailleCleDonnees + kTailleTagEnveloppe;

using Contexte = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* octets(std::string_view texte) { return reinterpret_cast<const unsigned char*>(texte.data()); }
unsigned char* octets(std::string& texte) { return reinterpret_cast<unsigned char*>(texte.data()); }

bool emballageValide(const CleEmballage& emballage) {
  return emballage.identifiant.size() == kTailleIdentifiantEmballage && emballage.octets.size() == kTailleCleEmballage;
}

}  // namespace

std::optional<std::string> envelopper(const CleEmballage& emballage, std::string_view cle, std::string_view nonce) {
  if (!emballageValide(emballage) || cle.size() != kTailleCleDonnees || nonce.size() != kTailleNonceEnveloppe) {
    return std::nullopt;
  }
  std::string blob;
  blob.reserve(kTailleEnveloppe);
  blob.push_back(static_cast<char>(kVersionEnveloppe));
  blob += emballage.identifiant;
  blob += nonce;
  const std::string entete = blob.substr(0, kTailleEntete);
  std::string chiffre(kTailleCleDonnees, '\0');
  std::string tag(kTailleTagEnveloppe, '\0');
  Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0;
  int fin = 0;
  const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
                  EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, octets(emballage.octets), octets(nonce)) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), nullptr, &n, octets(entete), static_cast<int>(entete.size())) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), octets(chiffre), &n, octets(cle), static_cast<int>(cle.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), octets(chiffre) + n, &fin) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
  if (!ok) return std::nullopt;
  return blob + chiffre + tag;
}

std::optional<std::string> identifiantEnveloppe(std::string_view blob) {
  if (blob.size() != kTailleEnveloppe || static_cast<unsigned char>(blob[0]) != kVersionEnveloppe) return std::nullopt;
  return std::string(blob.substr(1, kTailleIdentifiantEmballage));
}

std::optional<std::string> ouvrirEnveloppe(const CleEmballage& emballage, std::string_view blob) {
  const auto identifiant = identifiantEnveloppe(blob);
  if (!identifiant || !emballageValide(emballage) || *identifiant != emballage.identifiant) return std::nullopt;
  const auto entete = blob.substr(0, kTailleEntete);
  const auto nonce = blob.substr(kTailleEntete, kTailleNonceEnveloppe);
  const auto chiffre = blob.substr(kTailleEntete + kTailleNonceEnveloppe, kTailleCleDonnees);
  std::string tag(blob.substr(kTailleEnveloppe - kTailleTagEnveloppe));
  std::string cle(kTailleCleDonnees, '\0');
  Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0;
  int fin = 0;
  const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
                  EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, octets(emballage.octets), octets(nonce)) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), nullptr, &n, octets(entete), static_cast<int>(entete.size())) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), octets(cle), &n, octets(chiffre), static_cast<int>(chiffre.size())) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), octets(cle) + n, &fin) == 1;
  if (!ok) {
    OPENSSL_cleanse(cle.data(), cle.size());
    return std::nullopt;
  }
  return cle;
}

}  // namespace okavix::plateforme
