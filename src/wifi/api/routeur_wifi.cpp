#include "wifi/api/routeur_wifi.hpp"

#include <array>
#include <mutex>
#include <utility>

#include "wifi/api/api_wifi.hpp"
#include "wifi/api/fichiers_front.hpp"
#include "wifi/http/hote_autorise.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

namespace {

struct EntreeRoute {
  std::string_view methode;
  std::string_view chemin;
  Route route;
};

constexpr std::array<EntreeRoute, 7> kRoutesApi{{
    {"GET", "/api/wifi/info", Route::Info},
    {"GET", "/api/wifi/salt", Route::Salt},
    {"POST", "/api/wifi/login", Route::Login},
    {"POST", "/api/wifi/logout", Route::Logout},
    {"POST", "/api/wifi/mutate", Route::Mutate},
    {"GET", "/api/wifi/snapshot", Route::Snapshot},
    {"POST", "/api/wifi/rejoindre", Route::Rejoindre},
}};

ReponseHttp repondreApi(Route route, ContexteApi& contexte, const Requete& requete, const Json& corps) {
  switch (route) {
    case Route::Info: return apiInfo(contexte);
    case Route::Salt: return apiSalt(contexte, requete.requete);
    case Route::Login: return apiLogin(contexte, corps);
    case Route::Logout: return apiLogout(contexte, requete.jeton);
    case Route::Mutate: return apiMutate(contexte, requete.jeton, corps);
    case Route::Snapshot: return apiSnapshot(contexte, requete.jeton, requete.siAucuneCorrespondance, requete.requete);
    case Route::Rejoindre: return apiRejoindre(contexte, corps);
    default: return reponseTexte(500, "");
  }
}

}  // namespace

bool routeAvecCorps(Route route) { return route == Route::Login || route == Route::Mutate || route == Route::Rejoindre; }

Route choisirRoute(std::string_view methode, std::string_view chemin) {
  if (methode == "OPTIONS") return Route::Options;
  for (const auto& entree : kRoutesApi) {
    if (entree.methode == methode && entree.chemin == chemin) return entree.route;
  }
  if (methode == "GET" || methode == "HEAD") return Route::FichiersFront;
  return Route::MethodeRefusee;
}

ReponseHttp traiterRequete(const Requete& requete, WifiRuntime& runtime) {
  // A foreign name means a page of another site reached this machine through its own name: neither
  // the API nor the application is served to it.
  if (requete.hote && !hoteAutorise(*requete.hote, runtime.nomMachine)) {
    return reponseErreur(403, "Nom d'hôte non reconnu par l'appareil maître.");
  }
  if (requete.corpsTropGrand) return reponseErreur(400, "Requête trop volumineuse pour l'appareil maître.");
  const Route route = choisirRoute(requete.methode, requete.chemin);
  switch (route) {
    case Route::Options: return reponseTexte(204, "");
    case Route::FichiersFront: return servirFichierFront(requete.chemin, runtime.chercherFichierFront);
    case Route::MethodeRefusee: return reponseTexte(405, "Method Not Allowed");
    default: break;
  }
  // The body is parsed before the lock is taken; a sign-in or join from a peer made to wait is
  // refused before its body costs any parsing.
  const bool avecCorps = routeAvecCorps(route);
  // Another site's page may post plain text here without the browser asking first; only a JSON body
  // needs the browser's permission, which this server never gives.
  if (avecCorps && !estTypeJson(requete.typeContenu)) return reponseErreur(400, "Contenu JSON attendu par l'appareil maître.");
  if (route == Route::Login || route == Route::Rejoindre) {
    std::lock_guard verrou(runtime.verrou);
    ContexteApi contexte{runtime.etat, runtime.horloge(), [] {}, requete.adressePair};
    if (auto refus = refusAvantAnalyse(contexte, route == Route::Login)) return std::move(*refus);
  }
  Json corps = Json::object();
  if (avecCorps && requete.corps.size() > WifiRuntime::kGrandCorps) {
    runtime.analysesGrandsCorps.acquire();
    struct Rendre {
      std::counting_semaphore<>& s;
      ~Rendre() { s.release(); }
    } rendre{runtime.analysesGrandsCorps};
    corps = corpsJson(requete.corps);
  } else if (avecCorps) {
    corps = corpsJson(requete.corps);
  }
  // The state file is written after the lock is released: a sign-in or a change does not hold up the
  // requests that do not wait for the file. The answer still leaves only once the file is written.
  std::optional<SauvegardePreparee> sauvegarde;
  ReponseHttp reponse;
  {
    std::lock_guard verrou(runtime.verrou);
    bool aSauvegarder = false;
    ContexteApi contexte{runtime.etat, runtime.horloge(), [&aSauvegarder] { aSauvegarder = true; }, requete.adressePair,
                         runtime.cleEtat.has_value()};
    reponse = repondreApi(route, contexte, requete, corps);
    if (route == Route::Mutate) compterHistorique(runtime);
    if (aSauvegarder) sauvegarde = preparerSauvegarde(runtime);
  }
  if (sauvegarde) ecrireSauvegarde(runtime, *sauvegarde);
  return reponse;
}

}  // namespace okavix::wifi
