// Building one HTTP/1.1 response: the status line, exactly four headers, then the body.
#pragma once

#include <string>
#include <string_view>

#include "wifi/lecture_json.hpp"

namespace okavix::wifi {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";
inline constexpr std::string_view kTypeTexte = "text/plain";

struct ReponseHttp {
  int code = 200;
  std::string typeContenu;
  std::string corps;
};

/** The reason phrase of a status code ("Internal Server Error" for any code not listed). */
std::string_view raison(int code);

/** A JSON response: compact body, JSON content type. */
ReponseHttp reponseJson(int code, const Json& corps);

/** A failure of the API: {ok: false, erreur: message}. */
ReponseHttp reponseErreur(int code, std::string_view message);

/** A plain-text response. */
ReponseHttp reponseTexte(int code, std::string corps);

/** Status line and headers, up to and including the blank line. */
std::string enTeteReponse(const ReponseHttp& reponse);

}  // namespace okavix::wifi
