#include "wifi/http/reponse_http.hpp"

namespace okavix::wifi {

std::string_view raison(int code) {
  switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    default: return "Internal Server Error";
  }
}

ReponseHttp reponseJson(int code, const Json& corps) { return {code, std::string(kTypeJson), jsonCompact(corps)}; }

ReponseHttp reponseErreur(int code, std::string_view message) {
  return reponseJson(code, Json{{"ok", false}, {"erreur", message}});
}

ReponseHttp reponseTexte(int code, std::string corps) { return {code, std::string(kTypeTexte), std::move(corps)}; }

ReponseHttp reponseNonModifiee(std::string etiquette) {
  ReponseHttp reponse{304, "", ""};
  reponse.etiquette = std::move(etiquette);
  return reponse;
}

std::string enTeteReponse(const ReponseHttp& reponse) {
  std::string entete = "HTTP/1.1 " + std::to_string(reponse.code) + " " + std::string(raison(reponse.code)) + "\r\n";
  // A 304 has no body: a Content-Length there would have to be that of the full answer.
  if (reponse.code != 304) {
    entete += "Content-Type: " + reponse.typeContenu + "\r\n";
    entete += "Content-Length: " + std::to_string(reponse.tailleCorps()) + "\r\n";
  }
  if (!reponse.etiquette.empty()) entete += "ETag: " + reponse.etiquette + "\r\n";
  // Not "no-cache": the registers are confidential case files and must not be written to the
  // browser's cache on the phone. The client revalidates by itself with If-None-Match.
  entete += "Cache-Control: no-store\r\n";
  entete += "Connection: close\r\n\r\n";
  return entete;
}

}  // namespace okavix::wifi
