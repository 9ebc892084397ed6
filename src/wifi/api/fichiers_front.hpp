// Serving the front end's own files to collaborators' browsers, entry page marked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wifi/http/reponse_http.hpp"

namespace okavix::wifi {

inline constexpr std::string_view kMarqueurCollaborateur = R"(<meta name="okavix-wifi-host" content="1" />)";

/** A file of the front end: its bytes and its content type. */
struct FichierFront {
  std::string octets;
  std::string typeContenu;
};

/**
 * The program's own lookup of a front-end file by path (without its leading "/"), fallbacks
 * included; nothing when not even the entry page is found. The desktop program and the command tool
 * pass their asset store's; the server itself knows no store.
 */
using ChercherFichierFront = std::function<std::optional<FichierFront>(std::string_view chemin)>;

/** The answer to a GET or HEAD of a path that is not an API route (decoded path). */
ReponseHttp servirFichierFront(std::string_view chemin, const ChercherFichierFront& chercher);

/** The marker before every "</head>", or at the very start when there is none. */
std::string insererMarqueur(std::string_view page);

/** Content type of a file read from the build folder, by its lower-cased name. */
std::string_view typeContenuDist(std::string_view nomFichier);

}  // namespace okavix::wifi
