// Where the Windows window's page lives and what it answers, apart from WebView2 itself: the
// application's private origin, the asset answer of one request, and the command bridge's
// messages. Plain code, tested without a web view (under Wine too).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fenetre/appel_page.hpp"
#include "fenetre/origine_page.hpp"

namespace okavix::fenetre::webview2 {

/**
 * The application's pages: "https://{scheme}.localhost", which WebView2 never sends to a network
 * since every request to it is answered by the program (the ".localhost" name resolves to nothing
 * outside this machine anyway). An https origin is a secure context, so IndexedDB and Web Crypto
 * work as on the other hosts.
 */
OriginesAutorisees originesApplication();

/** The origin as text, without a final "/" (e.g. for the request filter and the entry page). */
std::string origineEnTexte();

/** The first page the window loads. */
std::string adresseEntree();

/** The pattern of the requests the program answers (every address of its origin). */
std::string filtreRequetes();

/** One answer to a request of the page: what WebView2's response is made of. */
struct ReponseAsset {
  int statut = 200;
  std::string raison = "OK";
  std::string entetes;  // "Name: value" lines joined by CR LF, as WebView2 takes them
  std::string octets;
};

/**
 * The path of a request address: from the first "/" after the host, without query or fragment,
 * percent-escapes decoded ("/" when the address has no path). Nothing when it is not the
 * application's origin.
 */
std::optional<std::string> cheminDeRequete(std::string_view adresse);

/**
 * The answer to one request: the asset found by the store's fallback chain, with its content type
 * and, for HTML, the configured security policy as a header. 403 for an address of another origin,
 * 404 only when even the entry page is absent.
 */
ReponseAsset repondreRequete(std::string_view adresse);

/** One message of the page's invoke function: {"id": number, "cmd": text, "args": object}. */
struct MessagePont {
  std::optional<nlohmann::json> id;  // the call's number, echoed in the answer; absent: nothing to answer
  AppelPage appel;                   // an empty name when the message is malformed (refused as unknown)
};
MessagePont lireMessage(std::string_view texte);

/** The answer message: {"id", "ok": true, "valeur": text or null} or {"id", "ok": false, "erreur": text}. */
std::string messageReponse(const nlohmann::json& id, const ReponsePage& reponse);

/** Sends an answer message to the page; callable from any thread. */
using EnvoyerReponse = std::function<void(std::string message)>;

/**
 * Handles one message from the page whose address is `source`: a page of another origin gets the
 * refusal without any command running; otherwise the call goes to `traiter` and its answer, made
 * on whatever thread the command ends on, goes to `envoyer`. A message without a call number is
 * dropped (no answer could reach its caller).
 */
void traiterMessage(std::string_view source, std::string_view texte, const TraiterAppel& traiter,
                    const EnvoyerReponse& envoyer);

/**
 * The script run in every new document before the page's own: it gives the top-level page
 * window.__OKAVIX__.core.invoke (and the internal fallback), which posts a message and returns a
 * promise settled by the matching answer.
 */
std::string scriptPont();

}  // namespace okavix::fenetre::webview2
