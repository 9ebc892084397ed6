// Building one HTTP/1.1 response: the status line, four headers (and the entity tag of an answer
// that has one), then the body. A 304 carries no body and so no content headers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";
inline constexpr std::string_view kTypeTexte = "text/plain";

struct ReponseHttp {
  ReponseHttp() = default;
  ReponseHttp(int c, std::string type, std::string texte) : code(c), typeContenu(std::move(type)), corps(std::move(texte)) {}

  int code = 200;
  std::string typeContenu;
  std::string corps;
  // A large part shared by every answer that carries it (the serialised registers), sent after
  // `corps` and followed by `fin`: a reader that does not read holds no copy of its own.
  std::shared_ptr<const std::string> corpsPartage;
  std::string fin;
  std::string etiquette;  // the ETag header's value, when the answer has one


  std::size_t tailleCorps() const { return corps.size() + (corpsPartage ? corpsPartage->size() : 0) + fin.size(); }
  /** The whole body in one text (tests and checks). */
  std::string corpsComplet() const { return corps + (corpsPartage ? *corpsPartage : std::string()) + fin; }
};

/** The reason phrase of a status code ("Internal Server Error" for any code not listed). */
std::string_view raison(int code);

/** A JSON response: compact body, JSON content type. */
ReponseHttp reponseJson(int code, const Json& corps);

/** A failure of the API: {ok: false, erreur: message}. */
ReponseHttp reponseErreur(int code, std::string_view message);

/** "304 Not Modified": the client's copy, named by `etiquette`, is still the current one. */
ReponseHttp reponseNonModifiee(std::string etiquette);

/** A plain-text response. */
ReponseHttp reponseTexte(int code, std::string corps);

/** Status line and headers, up to and including the blank line. */
std::string enTeteReponse(const ReponseHttp& reponse);

}  // namespace okavix::wifi
