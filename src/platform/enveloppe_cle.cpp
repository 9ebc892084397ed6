/*
 * Builds and opens the blob that carries a data key wrapped with AES-256-GCM. envelopper checks
 * every size, then authenticates the version and wrapping key identifier as associated data and
 * joins header, nonce and sealed key. identifiantEnveloppe accepts only a blob of the exact total
 * size and version and reads the identifier from it. ouvrirEnveloppe reuses that check, requires
 * the identifier to match the wrapping key given, and splits the blob at fixed offsets before
 * decrypting. The wrapping key is copied into a fixed array that is wiped when it leaves scope.
 */
#include "platform/enveloppe_cle.hpp"

#include <openssl/crypto.h>

#include <algorithm>

#include "platform/chiffrement_aes_gcm.hpp"
#include "platform/cle_systeme.hpp"

namespace okavix::plateforme {

namespace {

constexpr std::size_t kTailleEntete = 1 + kTailleIdentifiantEmballage;
// 1 + 8 = 9 header bytes, then 12 nonce, 32 key and 16 tag: 69 bytes, and identifiantEnveloppe
// refuses any other length.
constexpr std::size_t kTailleEnveloppe = kTailleEntete + kTailleNonceEnveloppe + kTailleCleDonnees + kTailleTagEnveloppe;
// Ties the blob's sizes to the cipher's own array sizes, so the copies into CleAes256 and NonceGcm
// always fill them exactly.
static_assert(kTailleCleEmballage == kOctetsCleAes && kTailleNonceEnveloppe == kOctetsNonceGcm &&
              kTailleTagEnveloppe == kOctetsEtiquetteGcm);

bool emballageValide(const CleEmballage& emballage) {
  return emballage.identifiant.size() == kTailleIdentifiantEmballage && emballage.octets.size() == kTailleCleEmballage;
}

/** The wrapping key as the cipher takes it, wiped when it goes. */
struct CleAesEffacee {
  CleAes256 octets{};
  // Both callers check the source with emballageValide first, so it is exactly 32 bytes here.
  explicit CleAesEffacee(std::string_view source) { std::copy(source.begin(), source.end(), octets.begin()); }
  ~CleAesEffacee() { OPENSSL_cleanse(octets.data(), octets.size()); }
};

NonceGcm nonceDe(std::string_view texte) {
  NonceGcm nonce{};
  std::copy(texte.begin(), texte.end(), nonce.begin());
  return nonce;
}

}  // namespace

std::optional<std::string> envelopper(const CleEmballage& emballage, std::string_view cle, std::string_view nonce) {
  if (!emballageValide(emballage) || cle.size() != kTailleCleDonnees || nonce.size() != kTailleNonceEnveloppe) {
    return std::nullopt;
  }
  // The header (version and wrapping key's identifier) is authenticated with the key it carries.
  std::string entete(1, static_cast<char>(kVersionEnveloppe));
  entete += emballage.identifiant;
  const CleAesEffacee emballageAes(emballage.octets);
  const auto scelle = chiffrerAesGcm(emballageAes.octets, nonceDe(nonce), cle, entete);
  if (!scelle) return std::nullopt;
  // The nonce travels in clear between the header and the sealed part; opening reads it back at
  // offset 9.
  return entete + std::string(nonce) + *scelle;
}

std::optional<std::string> identifiantEnveloppe(std::string_view blob) {
  if (blob.size() != kTailleEnveloppe || static_cast<unsigned char>(blob[0]) != kVersionEnveloppe) return std::nullopt;
  return std::string(blob.substr(1, kTailleIdentifiantEmballage));
}

std::optional<std::string> ouvrirEnveloppe(const CleEmballage& emballage, std::string_view blob) {
  const auto identifiant = identifiantEnveloppe(blob);
  // A blob naming another wrapping key is refused before any decryption is tried.
  if (!identifiant || !emballageValide(emballage) || *identifiant != emballage.identifiant) return std::nullopt;
  const auto entete = blob.substr(0, kTailleEntete);
  const auto nonce = blob.substr(kTailleEntete, kTailleNonceEnveloppe);
  // Everything after byte 21: the 32 encrypted key bytes followed by the 16-byte tag.
  const auto scelle = blob.substr(kTailleEntete + kTailleNonceEnveloppe);
  const CleAesEffacee emballageAes(emballage.octets);
  return dechiffrerAesGcm(emballageAes.octets, nonceDe(nonce), scelle, entete);
}

}  // namespace okavix::plateforme
