#include "wifi/http/reponse_http.hpp"

namespace okavix::wifi {

std::string_view raison(int code) {
  switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    default: return "Internal Server Error";
  }
}

ReponseHttp reponseJson(int code, const Json& corps) { return {code, std::string(kTypeJson), jsonCompact(corps)}; }

ReponseHttp reponseErreur(int code, std::string_view message) {
  return reponseJson(code, Json{{"ok", false}, {"erreur", message}});
}

ReponseHttp reponseTexte(int code, std::string corps) { return {code, std::string(kTypeTexte), std::move(corps)}; }

std::string enTeteReponse(const ReponseHttp& reponse) {
  std::string entete = "HTTP/1.1 " + std::to_string(reponse.code) + " " + std::string(raison(reponse.code)) + "\r\n";
  entete += "Content-Type: " + reponse.typeContenu + "\r\n";
  entete += "Content-Length: " + std::to_string(reponse.tailleCorps()) + "\r\n";
  entete += "Cache-Control: no-store\r\n";
  entete += "Connection: close\r\n\r\n";
  return entete;
}

}  // namespace okavix::wifi
