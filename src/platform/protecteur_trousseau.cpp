/*
 * ProtecteurParTrousseau wraps 32-byte data keys with a wrapping key held by a Trousseau, and
 * unwraps blobs by looking up the wrapping key whose identifier the blob carries. The first wrap
 * creates a wrapping key from system randomness and stores it under the creation_ lock. Wrapping
 * key bytes held in memory are wiped with OPENSSL_cleanse once used or once storing them fails.
 */
#include "platform/protecteur_trousseau.hpp"

#include <openssl/crypto.h>

#include "platform/plateforme.hpp"

namespace okavix::plateforme {

namespace {

std::optional<std::string> aleatoire(std::size_t n) {
  std::string octets(n, '\0');
  if (!octetsAleatoires(reinterpret_cast<unsigned char*>(octets.data()), n)) return std::nullopt;
  return octets;
}

EchecCle refus(std::string message) { return {RaisonEchecCle::Refuse, std::move(message)}; }

}  // namespace

ResultatCle ProtecteurParTrousseau::proteger(std::string_view cle) {
  if (cle.size() != kTailleCleDonnees) return refus("Clé de données invalide : 32 octets sont attendus.");
  std::optional<CleEmballage> emballage;
  {
    std::lock_guard verrou(creation_);
    auto lecture = trousseau_.lire("");
    if (auto* echec = std::get_if<EchecCle>(&lecture)) return *echec;
    emballage = std::get<std::optional<CleEmballage>>(std::move(lecture));
    // No key in this installation yet: a new identifier and key are drawn and stored before any
    // use, so a blob is never made with a key the keyring does not hold; if storing fails, the
    // fresh bytes are wiped first.
    if (!emballage) {
      auto identifiant = aleatoire(kTailleIdentifiantEmballage);
      auto octets = aleatoire(kTailleCleEmballage);
      if (!identifiant || !octets) return refus("Source aléatoire du système indisponible.");
      emballage = CleEmballage{std::move(*identifiant), std::move(*octets)};
      if (auto echec = trousseau_.enregistrer(*emballage)) {
        OPENSSL_cleanse(emballage->octets.data(), emballage->octets.size());
        return *echec;
      }
    }
  }
  // The nonce is drawn after the lock is released; if drawing it fails, blob stays empty and the
  // code falls through to the generic refusal, after the key is wiped.
  auto nonce = aleatoire(kTailleNonceEnveloppe);
  std::optional<std::string> blob;
  if (nonce) blob = envelopper(*emballage, cle, *nonce);
  OPENSSL_cleanse(emballage->octets.data(), emballage->octets.size());
  if (!blob) return refus("Protection de la clé de données impossible.");
  return std::move(*blob);
}

ResultatCle ProtecteurParTrousseau::deproteger(std::string_view blob) {
  // The identifier inside the blob picks the wrapping key, so an unreadable blob is refused before
  // the keyring is asked.
  const auto identifiant = identifiantEnveloppe(blob);
  if (!identifiant) return refus("Clé protégée illisible : elle est endommagée ou d'un autre format.");
  auto lecture = trousseau_.lire(*identifiant);
  if (auto* echec = std::get_if<EchecCle>(&lecture)) return *echec;
  auto& emballage = std::get<std::optional<CleEmballage>>(lecture);
  if (!emballage) {
    return refus("Clé protégée inconnue du trousseau de cette session : elle vient d'un autre compte ou d'un autre ordinateur.");
  }
  auto cle = ouvrirEnveloppe(*emballage, blob);
  // The wipe comes before the result is tested, so the key bytes are cleared on success and on
  // failure alike.
  OPENSSL_cleanse(emballage->octets.data(), emballage->octets.size());
  if (!cle) return refus("Clé protégée refusée : elle est endommagée.");
  return std::move(*cle);
}

}  // namespace okavix::plateforme
