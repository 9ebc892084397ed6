/*
 * Implements the key commands over a platform protector. Input is decoded from base64,
 * length-checked, passed to the protector and then wiped, and the protector's output is re-encoded
 * into a JSON text answer. Bad input to protection yields an error answer, while an unusable blob
 * yields an "ok": false refusal, so the page can tell a bad call from a foreign blob.
 */
#include "main/commandes_cle.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"

namespace okavix::cle {

namespace {

using fichiers::encoderBase64;

// Key bytes are overwritten before their memory is given back.
void effacer(std::string& octets) { std::fill(octets.begin(), octets.end(), '\0'); }

std::string echec(const plateforme::EchecCle& e) {
  return nlohmann::json{{"ok", false},
                        {"raison", e.raison == plateforme::RaisonEchecCle::Indisponible ? "indisponible" : "refuse"},
                        {"message", e.message}}
      .dump();
}

// Both the raw bytes and their base64 copy are wiped once the JSON text is built; only the
// returned text still holds the value.
std::string succes(std::string_view nom, std::string& octets) {
  std::string texte = encoderBase64(octets);
  effacer(octets);
  std::string reponse = nlohmann::json{{"ok", true}, {nom, texte}}.dump();
  effacer(texte);
  return reponse;
}

}  // namespace

Reponse protegerCle(plateforme::ProtecteurCle& protecteur, std::string_view cleBase64) {
  auto cle = fichiers::decoderBase64Strict(cleBase64);
  if (!cle) return erreur("Clé de données invalide : base64 attendu.");
  if (cle.valeur().size() != plateforme::kTailleCleDonnees) {
    effacer(cle.valeur());
    return erreur("Clé de données invalide : 32 octets sont attendus.");
  }
  auto resultat = protecteur.proteger(cle.valeur());
  effacer(cle.valeur());
  if (auto* e = std::get_if<plateforme::EchecCle>(&resultat)) return echec(*e);
  return succes("blobBase64", std::get<std::string>(resultat));
}

Reponse deprotegerCle(plateforme::ProtecteurCle& protecteur, std::string_view blobBase64) {
  auto blob = fichiers::decoderBase64Strict(blobBase64);
  // An empty blob is refused the same way as unreadable base64, before the protector is asked.
  if (!blob || blob.valeur().empty()) {
    return echec({plateforme::RaisonEchecCle::Refuse, "Clé protégée illisible : elle est endommagée."});
  }
  auto resultat = protecteur.deproteger(blob.valeur());
  if (auto* e = std::get_if<plateforme::EchecCle>(&resultat)) return echec(*e);
  auto& cle = std::get<std::string>(resultat);
  // A store that gave back anything but a data key is not trusted with it.
  if (cle.size() != plateforme::kTailleCleDonnees) {
    effacer(cle);
    return echec({plateforme::RaisonEchecCle::Refuse, "Clé protégée refusée : elle est endommagée."});
  }
  return succes("cleBase64", cle);
}

}  // namespace okavix::cle
