// The page's side of the command bridge: the invoke function given to the page, reading its
// messages, and answering them on the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commun/resultat.hpp"
#include "fenetre/appel_page.hpp"

namespace okavix::fenetre {

/** Name of the script message channel between the page and the host. */
inline constexpr std::string_view kCanalPont = "okavix";

/** The user script that gives the page window.__OKAVIX__.core.invoke and the internal fallback. */
std::string scriptPont();

/** One call read from a page message (a JSON text {"cmd", "args"}). */
AppelPage lireAppel(JSCValue* message);

/**
 * The function that answers one page message. Made on the main thread while the message is
 * handled; it may then be called once, from any thread: the answer is handed to the main loop,
 * which alone touches the web view. If the loop ends first, the answer is released unsent.
 */
std::function<void(ReponsePage)> repondeurPour(WebKitScriptMessageReply* reponse, JSCContext* js);

/**
 * Answers at once; main thread only. Answer values are made in `js`, one context kept for the
 * window's life (a JavaScript context per answer would start and tear down a whole engine each time).
 */
void repondreMaintenant(WebKitScriptMessageReply* reponse, const ReponsePage& resultat, JSCContext* js);

}  // namespace okavix::fenetre
