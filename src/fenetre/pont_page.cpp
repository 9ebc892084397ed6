/*
 * Carries calls between page script and host. scriptPont injects an invoke function that posts
 * JSON text on the named channel, and lireAppel turns each message into an AppelPage.
 * repondeurPour wraps the message's reply in a heap-held ReponseEnAttente, whose answer is sent by
 * an idle callback on the main loop through repondreMaintenant. The pending object keeps its own
 * references to the reply and to the JavaScript context until that idle source is destroyed.
 */
#include "fenetre/pont_page.hpp"

#include <glib.h>

#include <utility>

#include "fenetre/objet_glib.hpp"

namespace okavix::fenetre {

namespace {

/** The reply's reference is taken and dropped on the main thread only (it is not thread-safe). */
struct ReponseEnAttente {
  WebKitScriptMessageReply* reponse;
  RefGlib<JSCContext> js;
  // Stands until the answering function stores the real result.
  ReponsePage resultat = erreur("Réponse absente.");

  // Both references are taken here, on the main thread, while the message is still being handled.
  ReponseEnAttente(WebKitScriptMessageReply* r, JSCContext* contexte)
      : reponse(webkit_script_message_reply_ref(r)), js(partager(contexte)) {}
  ~ReponseEnAttente() { webkit_script_message_reply_unref(reponse); }
  ReponseEnAttente(const ReponseEnAttente&) = delete;
  ReponseEnAttente& operator=(const ReponseEnAttente&) = delete;
};

}  // namespace

void repondreMaintenant(WebKitScriptMessageReply* reponse, const ReponsePage& resultat, JSCContext* js) {
  if (!resultat) {
    webkit_script_message_reply_return_error_message(reponse, resultat.erreur().c_str());
    return;
  }
  // A success without a value reaches the page as null; a value goes as a plain JavaScript string,
  // not parsed.
  g_autoptr(JSCValue) valeur =
      resultat.valeur() ? jsc_value_new_string(js, resultat.valeur()->c_str()) : jsc_value_new_null(js);
  webkit_script_message_reply_return_value(reponse, valeur);
}

std::string scriptPont() {
  const std::string canal(kCanalPont);
  return R"js(
(() => {
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[")js" +
         canal + R"js("];
  if (!canal) return;
  const invoke = (cmd, args) => canal.postMessage(JSON.stringify({ cmd: String(cmd), args: args ?? {} }));
  Object.defineProperty(window, "__OKAVIX_INTERNALS__", { value: Object.freeze({ invoke }) });
  Object.defineProperty(window, "__OKAVIX__", { value: Object.freeze({ core: Object.freeze({ invoke }) }) });
})();
)js";
}

AppelPage lireAppel(JSCValue* message) {
  AppelPage appel;
  if (!jsc_value_is_string(message)) return appel;
  g_autofree char* texte = jsc_value_to_string(message);
  // Without exceptions, bad JSON yields a discarded value, which is not an object, so the call
  // keeps its default empty name.
  const auto lu = nlohmann::json::parse(texte, nullptr, false);
  if (lu.is_object() && lu.contains("cmd") && lu["cmd"].is_string()) {
    appel.nom = lu["cmd"].get<std::string>();
    // Arguments of any JSON type are kept as given, not only objects.
    if (lu.contains("args")) appel.arguments = lu["args"];
  }
  return appel;
}

std::function<void(ReponsePage)> repondeurPour(WebKitScriptMessageReply* reponse, JSCContext* js) {
  auto* attente = new ReponseEnAttente(reponse, js);
  // The bridge answers every call exactly once, so the pending answer is handed over once.
  return [attente](ReponsePage resultat) {
    attente->resultat = std::move(resultat);
    // The destroy function deletes the pending answer after the callback has run, or when the
    // source is removed without running.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          const auto* a = static_cast<ReponseEnAttente*>(p);
          repondreMaintenant(a->reponse, a->resultat, a->js.get());
          return G_SOURCE_REMOVE;
        },
        attente, [](gpointer p) { delete static_cast<ReponseEnAttente*>(p); });
  };
}

}  // namespace okavix::fenetre
