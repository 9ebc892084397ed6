/*
 * Remembers, per account id, a bounded list of device digests with their issue and last-use times:
 * retenir reuses or issues a device token at sign-in, connu tells whether a token still matches,
 * and versJson and charger carry the list through the state file. Every digest covers the token
 * and the account's current PIN and password hashes, so a credential change makes every earlier
 * token unknown. ajouter is the single insertion path and keeps the per-account bound by evicting
 * the least recently used device.
 */
#include "wifi/etat/appareils_connus.hpp"

#include <algorithm>
#include <utility>

#include "platform/empreinte_sha256.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

/**
 * The digest a device is known by: its token with the account's credential digests, so that the
 * owner changing a PIN or a password (or a colleague at first access) retires every earlier device.
 */
std::string empreinteAppareil(const Json& compte, const std::string& jeton) {
  // The newline separators keep token and hashes apart, so different splits of the same characters
  // do not give one input.
  return plateforme::empreinteSha256(jeton + "\n" + champTexte(compte, "pin_hash_hex") + "\n" +
                                     champTexte(compte, "mot_de_passe_hash_hex"));
}

bool estEmpreinte(const std::string& texte) {
  // 64 lowercase hex characters, the form of a SHA-256 hex digest; uppercase or shorter text is
  // refused.
  return texte.size() == 64 && std::all_of(texte.begin(), texte.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

bool AppareilsConnus::connu(const Json& compte, const std::string& jeton) const {
  const std::string compteId = champTexte(compte, "id");
  // An account without id or an empty token is never known.
  if (compteId.empty() || jeton.empty()) return false;
  const auto it = parCompte_.find(compteId);
  if (it == parCompte_.end()) return false;
  const std::string empreinte = empreinteAppareil(compte, jeton);
  bool trouve = false;
  // No early exit and the comparison comes before `|| trouve`, so every stored digest is compared
  // whichever one matches.
  for (const Appareil& a : it->second) trouve = egauxTempsConstant(a.empreinte, empreinte) || trouve;
  return trouve;
}

std::string AppareilsConnus::retenir(const Json& compte, const std::string& jeton, std::uint64_t maintenantMs) {
  const std::string compteId = champTexte(compte, "id");
  if (!jeton.empty()) {
    const std::string empreinte = empreinteAppareil(compte, jeton);
    // A known token only refreshes its last use and is returned unchanged; an empty or unmatched
    // token gets a new one.
    for (Appareil& a : parCompte_[compteId]) {
      if (egauxTempsConstant(a.empreinte, empreinte)) {
        a.dernierUsageMs = maintenantMs;
        return jeton;
      }
    }
  }
  std::string nouveau = nouveauJeton();
  ajouter(compteId, {empreinteAppareil(compte, nouveau), maintenantMs, maintenantMs});
  return nouveau;
}

void AppareilsConnus::ajouter(const std::string& compteId, Appareil appareil) {
  std::vector<Appareil>& liste = parCompte_[compteId];
  // At the bound the device with the smallest last use goes before the push, so a list stays at
  // kAppareilsParCompteMax: with 8 devices, one goes and the ninth makes 8.
  if (liste.size() >= kAppareilsParCompteMax) {
    liste.erase(std::min_element(liste.begin(), liste.end(), [](const Appareil& a, const Appareil& b) {
      return a.dernierUsageMs < b.dernierUsageMs;
    }));
  }
  liste.push_back(std::move(appareil));
}

void AppareilsConnus::oublierComptesSansAcces(const Json& comptes) {
  std::erase_if(parCompte_, [&](const auto& entree) {
    // A non-array `comptes` forgets every account's devices.
    if (!comptes.is_array()) return true;
    return std::none_of(comptes.begin(), comptes.end(), [&](const Json& compte) {
      // An account's devices stay only if some entry has its id and is active.
      return champTexte(compte, "id") == entree.first && champVrai(compte, "actif");
    });
  });
}

Json AppareilsConnus::versJson() const {
  Json liste = Json::array();
  for (const auto& [compteId, appareils] : parCompte_) {
    for (const Appareil& a : appareils) {
      liste.push_back({{"compte_id", compteId},
                       {"empreinte_sha256", a.empreinte},
                       {"emis_le_ms", a.emisLeMs},
                       {"dernier_usage_ms", a.dernierUsageMs}});
    }
  }
  return liste;
}

// Adds to what is already held instead of replacing it; entries without account id or with a
// malformed digest are skipped.
void AppareilsConnus::charger(const Json& liste) {
  if (!liste.is_array()) return;
  for (const Json& entree : liste) {
    const std::string compteId = champTexte(entree, "compte_id");
    const std::string empreinte = champTexte(entree, "empreinte_sha256");
    if (compteId.empty() || !estEmpreinte(empreinte)) continue;
    const std::uint64_t emis = champEntier(entree, "emis_le_ms").value_or(0);
    // A missing last use falls back on the issue time, and a missing issue time on 0; going
    // through ajouter keeps each account's bound even for a longer list in the file.
    ajouter(compteId, {empreinte, emis, champEntier(entree, "dernier_usage_ms").value_or(emis)});
  }
}

}  // namespace okavix::wifi
