#include "wifi/commandes_wifi.hpp"

#include <mutex>
#include <variant>

#include "wifi/api_wifi.hpp"
#include "wifi/regles_session.hpp"
#include "wifi/serveur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

ResultatWifi demarrerServeurWifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshotJson) {
  const Json snapshot = Json::parse(snapshotJson, nullptr, false);
  if (!snapshot.is_discarded()) {
    std::lock_guard verrou(runtime.verrou);
    appliquerSnapshot(runtime.etat, snapshot);
    chargerEtat(runtime);
  }
  if (!runtime.enCours.load()) {
    auto ouverture = ouvrirServeur(runtime, port);
    if (auto* erreur = std::get_if<std::string>(&ouverture)) return {false, std::move(*erreur)};
  }
  std::lock_guard verrou(runtime.verrou);
  return {true, jsonCompact(statutServeur(runtime))};
}

std::string etatServeurWifi(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.verrou);
  return jsonCompact(statutServeur(runtime));
}

void arreterServeurWifi(WifiRuntime& runtime) { demanderArret(runtime); }

ResultatWifi majSnapshotWifi(WifiRuntime& runtime, const std::string& snapshotJson) {
  Json snapshot;
  try {
    snapshot = Json::parse(snapshotJson);
  } catch (const Json::exception& e) {  // syntax errors, and numbers too large for the parser
    return {false, std::string("Snapshot JSON invalide : ") + e.what()};
  }
  std::lock_guard verrou(runtime.verrou);
  appliquerSnapshot(runtime.etat, snapshot);
  return {true, jsonCompact(Json{{"ok", true}, {"revision", runtime.etat.revision}})};
}

std::string tirerMutationsWifi(WifiRuntime& runtime) {
  std::lock_guard verrou(runtime.verrou);
  std::string tire = jsonCompact(tirerMutations(runtime.etat, runtime.horloge()));
  sauvegarderEtat(runtime);  // what is handed over now must not come back after a restart
  return tire;
}

void revoquerSessionWifi(WifiRuntime& runtime, const std::string& jeton) {
  std::lock_guard verrou(runtime.verrou);
  revoquerJeton(runtime.etat, jeton);
  sauvegarderEtat(runtime);
}

}  // namespace okavix::wifi
