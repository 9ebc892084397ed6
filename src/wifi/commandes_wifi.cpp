#include "wifi/commandes_wifi.hpp"

#include <charconv>
#include <mutex>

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

}  // namespace okavix::wifi
