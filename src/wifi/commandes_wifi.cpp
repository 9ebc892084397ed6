#include "wifi/commandes_wifi.hpp"

#include <mutex>

#include "wifi/api/api_wifi.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/reseau/serveur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

Resultat<std::string> demarrerServeurWifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshotJson) {
  const Json snapshot = Json::parse(snapshotJson, nullptr, false);
  if (!snapshot.is_discarded()) {
    std::lock_guard verrou(runtime.verrou);
    appliquerSnapshot(runtime.etat, snapshot);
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
  appliquerSnapshot(runtime.etat, snapshot);
  return jsonCompact(Json{{"ok", true}, {"revision", runtime.etat.revision}});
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
