// Which handler answers a request, and the answer itself (the API under the state lock).
#pragma once

#include <string_view>

#include "wifi/http/reponse_http.hpp"
#include "wifi/http/requete_http.hpp"

namespace okavix {
struct WifiRuntime;
}

namespace okavix::wifi {

enum class Route { Options, Info, Salt, Login, Logout, Mutate, Snapshot, Rejoindre, FichiersFront, MethodeRefusee };

/** Method already upper-cased; path decoded and compared exactly. */
Route choisirRoute(std::string_view methode, std::string_view chemin);

/** Does this route read a JSON body (parsed before the handler runs)? */
bool routeAvecCorps(Route route);

/** Routes and answers one request. Front-end files are served without the lock. */
ReponseHttp traiterRequete(const Requete& requete, WifiRuntime& runtime);

}  // namespace okavix::wifi
