#include "wifi/commandes_wifi.hpp"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"
#include "wifi/api/api_wifi.hpp"
#include "wifi/etat/differences.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/reseau/serveur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

Resultat<std::string> demarrerServeurWifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshotJson) {
  const Json snapshot = Json::parse(snapshotJson, nullptr, false);
  {
    std::lock_guard verrou(runtime.verrou);
    if (!snapshot.is_discarded()) appliquerSnapshot(runtime.etat, snapshot);
    compterHistorique(runtime);
    // Read even when the snapshot does not parse: the file holds answered changes and sessions, and
    // the next save would otherwise replace it with an empty state.
    chargerEtat(runtime);
  }
  if (!runtime.enCours.load()) {
    if (auto ouverture = ouvrirServeur(runtime, port); !ouverture) return erreur(ouverture.erreur());
  }
  std::lock_guard verrou(runtime.verrou);
  return jsonCompact(statutServeur(runtime));
}

std::string etatServeurWifi(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.verrou);
  return jsonCompact(statutServeur(runtime));
}

void arreterServeurWifi(WifiRuntime& runtime) { demanderArret(runtime); }

Resultat<std::string> majSnapshotWifi(WifiRuntime& runtime, const std::string& snapshotJson) {
  Json snapshot;
  try {
    snapshot = Json::parse(snapshotJson);
  } catch (const Json::exception& e) {  // syntax errors, and numbers too large for the parser
    return erreur(std::string("Snapshot JSON invalide : ") + e.what());
  }
  std::lock_guard verrou(runtime.verrou);
  assurerEtatCharge(runtime);  // changes kept by the file are replayed over the published registers
  appliquerSnapshot(runtime.etat, snapshot);
  compterHistorique(runtime);
  return jsonCompact(Json{{"ok", true}, {"revision", runtime.etat.revision}});
}

Resultat<std::string> majDifferenceWifi(WifiRuntime& runtime, const std::string& base, const std::string& differenceJson) {
  Json difference;
  try {
    difference = Json::parse(differenceJson);
  } catch (const Json::exception& e) {
    return erreur(std::string("Différence JSON invalide : ") + e.what());
  }
  std::lock_guard verrou(runtime.verrou);
  assurerEtatCharge(runtime);
  EtatCollaboration& etat = runtime.etat;
  if (base.empty()) {
    appliquerSnapshot(etat, difference);
  } else if (base != etat.idPublication()) {
    return jsonCompact(Json{{"ok", false}, {"complet_requis", true}, {"revision", etat.revision}});
  } else {
    appliquerDifference(etat, difference);
  }
  compterHistorique(runtime);
  return jsonCompact(Json{{"ok", true}, {"revision", etat.revision}, {"publication", etat.idPublication()}});
}

std::string tirerMutationsWifi(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.verrou);
  assurerEtatCharge(runtime);  // the first pull after a restart offers what the file kept
  return jsonCompact(tirerMutations(runtime.etat, runtime.horloge()));
}

Resultat<std::string> confirmerMutationsWifi(WifiRuntime& runtime, const std::string& lot) {
  std::uint64_t numero = 0;
  const auto [fin, echec] = std::from_chars(lot.data(), lot.data() + lot.size(), numero);
  if (lot.empty() || echec != std::errc() || fin != lot.data() + lot.size()) {
    return erreur("Numéro de lot invalide : « " + lot.substr(0, 40) + " ».");
  }
  std::lock_guard verrou(runtime.verrou);
  assurerEtatCharge(runtime);
  // Saved at once: a change confirmed here must not be offered again after a restart.
  if (confirmerMutations(runtime.etat, numero)) sauvegarderEtat(runtime);
  return jsonCompact(Json{{"ok", true}, {"en_attente", runtime.etat.mutationsEnAttente.size()}});
}

void revoquerSessionWifi(WifiRuntime& runtime, const std::string& jeton) {
  std::lock_guard verrou(runtime.verrou);
  revoquerJeton(runtime.etat, jeton);
  sauvegarderEtat(runtime);
}

Resultat<std::string> definirCleEtatWifi(WifiRuntime& runtime, const std::string& cleBase64) {
  const auto octets = fichiers::decoderBase64Strict(cleBase64);
  // Only the one spelling of 32 bytes: a longer or mangled text is not taken for a key.
  if (!octets || octets.valeur().size() != std::tuple_size_v<CleEtat> || fichiers::encoderBase64(octets.valeur()) != cleBase64) {
    return erreur("Clé de chiffrement de l'état Wi-Fi invalide : 32 octets en base64 attendus.");
  }
  CleEtat cle{};
  std::copy(octets.valeur().begin(), octets.valeur().end(), cle.begin());
  std::lock_guard verrou(runtime.verrou);
  runtime.cleEtat = cle;
  assurerEtatCharge(runtime);  // a first load opens with the key itself
  const std::size_t illisibles = ouvrirAvecLaCle(runtime);
  compterHistorique(runtime);
  // Sealed from now on: what the file held in clear, and what was accepted while no key was known.
  sauvegarderEtat(runtime);
  Json reponse{{"ok", illisibles == 0}, {"en_attente", runtime.etat.mutationsEnAttente.size()}};
  if (illisibles != 0) {
    reponse["code"] = "cle_etat_refusee";
    reponse["illisibles"] = illisibles;
  }
  return jsonCompact(reponse);
}

}  // namespace okavix::wifi
