/*
 * Holds the WebView2-independent rules of the page: the application's https origin on a
 * ".localhost" host, the mapping of a request address to an asset answer, and the JSON bridge
 * format. traiterMessage parses a page message, checks its source origin, then runs the command
 * and sends the serialized answer through the given callback. scriptPont is the page-side half
 * that numbers calls and settles promises from those answers.
 */
#include "fenetre_windows/page_webview2.hpp"

#include <utility>

#include "assets/magasin_assets.hpp"
#include "config_build.hpp"

namespace okavix::fenetre::webview2 {

namespace {

// An https origin makes the page a secure context.
constexpr std::string_view kSchemaPage = "https";

std::string hoteApplication() { return std::string(config::kSchemaCoquille) + ".localhost"; }

int valeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/** "%XX" decoded; a "%" not followed by two hexadecimal digits stays as it is. */
std::string decoderPourcents(std::string_view texte) {
  std::string r;
  r.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // Needs two characters after "%": "%41" decodes to "A", while "%4" or "%zz" are copied as they
    // are.
    if (texte[i] == '%' && i + 2 < texte.size()) {
      const int haut = valeurHexa(texte[i + 1]);
      const int bas = valeurHexa(texte[i + 2]);
      if (haut >= 0 && bas >= 0) {
        // High digit times 16 plus low digit: "%2F" gives 2 × 16 + 15 = 47.
        r += static_cast<char>(haut * 16 + bas);
        i += 2;
        continue;
      }
    }
    r += texte[i];
  }
  return r;
}

}  // namespace

OriginesAutorisees originesApplication() {
  // Port 443 is the https default, matching addresses written without a port.
  return {Origine{std::string(kSchemaPage), hoteApplication(), 443}, std::nullopt};
}

std::string origineEnTexte() { return std::string(kSchemaPage) + "://" + hoteApplication(); }

std::string adresseEntree() { return origineEnTexte() + "/index.html"; }

std::string filtreRequetes() { return origineEnTexte() + "/*"; }

std::optional<std::string> cheminDeRequete(std::string_view adresse) {
  if (!origineAutorisee(adresse, originesApplication())) return std::nullopt;
  std::string_view reste = adresse.substr(adresse.find("//") + 2);
  const auto debutChemin = reste.find_first_of("/?#");
  if (debutChemin == std::string_view::npos || reste[debutChemin] != '/') return std::string("/");
  std::string_view chemin = reste.substr(debutChemin);
  chemin = chemin.substr(0, chemin.find_first_of("?#"));
  return decoderPourcents(chemin);
}

ReponseAsset repondreRequete(std::string_view adresse) {
  const auto chemin = cheminDeRequete(adresse);
  // Another origin gets 403 before the store is consulted.
  if (!chemin) return {403, "Forbidden", "", ""};
  auto asset = assets::chercher(*chemin);
  if (!asset) return {404, "Not Found", "", ""};
  std::string entetes = "Content-Type: " + asset->typeContenu;
  // The security policy header is added only for HTML answers.
  if (asset->typeContenu == "text/html") {
    entetes += "\r\nContent-Security-Policy: " + std::string(config::kPolitiqueSecurite);
  }
  return {200, "OK", std::move(entetes), std::move(asset->octets)};
}

MessagePont lireMessage(std::string_view texte) {
  MessagePont message;
  // Parsing without exceptions yields a discarded value on bad JSON, which is not an object, so
  // the message comes back with no id and is dropped.
  const auto lu = nlohmann::json::parse(texte, nullptr, false);
  if (!lu.is_object()) return message;
  // Only an unsigned number is kept as id; negative or fractional ids leave it absent.
  if (const auto id = lu.find("id"); id != lu.end() && id->is_number_unsigned()) message.id = *id;
  if (const auto cmd = lu.find("cmd"); cmd != lu.end() && cmd->is_string()) {
    message.appel.nom = cmd->get<std::string>();
    // Without "args" the arguments stay at their default.
    if (const auto args = lu.find("args"); args != lu.end()) message.appel.arguments = *args;
  }
  return message;
}

std::string messageReponse(const nlohmann::json& id, const ReponsePage& reponse) {
  // "ok" is the result's success; a success without a value sends "valeur": null.
  nlohmann::json message{{"id", id}, {"ok", static_cast<bool>(reponse)}};
  if (!reponse) {
    message["erreur"] = reponse.erreur();
  } else if (reponse.valeur()) {
    message["valeur"] = *reponse.valeur();
  } else {
    message["valeur"] = nullptr;
  }
  // Invalid UTF-8 in an answer (a file name from the system) is replaced, never a failure.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void traiterMessage(std::string_view source, std::string_view texte, const TraiterAppel& traiter,
                    const EnvoyerReponse& envoyer) {
  MessagePont message = lireMessage(texte);
  // Without an id no answer could be matched by the page, so nothing runs.
  if (!message.id) return;
  if (!origineAutorisee(source, originesApplication())) {
    // A page of another origin gets the refusal text and no command runs.
    envoyer(messageReponse(*message.id, erreur(std::string(kRefusAppel))));
    return;
  }
  // The id is copied into the callback, since the answer may arrive later on another thread.
  traiter(message.appel.nom, message.appel.arguments, [id = *message.id, envoyer](ReponsePage reponse) {
    envoyer(messageReponse(id, reponse));
  });
}

// Runs only in the top frame; answers with an unknown id are ignored, and both globals are defined
// non-writable and frozen.
std::string scriptPont() {
  return R"js(
(() => {
  const webview = window.chrome && window.chrome.webview;
  if (!webview || window.top !== window) return;
  let suivant = 0;
  const enAttente = new Map();
  webview.addEventListener("message", (evenement) => {
    const reponse = evenement.data;
    if (!reponse || typeof reponse !== "object") return;
    const appel = enAttente.get(reponse.id);
    if (!appel) return;
    enAttente.delete(reponse.id);
    if (reponse.ok) appel.resolve(reponse.valeur ?? null);
    else appel.reject(String(reponse.erreur));
  });
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      const id = ++suivant;
      enAttente.set(id, { resolve, reject });
      webview.postMessage(JSON.stringify({ id, cmd: String(cmd), args: args ?? {} }));
    });
  Object.defineProperty(window, "__OKAVIX_INTERNALS__", { value: Object.freeze({ invoke }) });
  Object.defineProperty(window, "__OKAVIX__", { value: Object.freeze({ core: Object.freeze({ invoke }) }) });
})();
)js";
}

}  // namespace okavix::fenetre::webview2
