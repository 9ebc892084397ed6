// GTK 3 + WebKitGTK implementation of the web-view window shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/magasin_assets.hpp"
#include "config_build.hpp"
#include "main/commandes.hpp"
#include "platform/coquille_web.hpp"
#include "platform/plateforme.hpp"

namespace okavix::plateforme {

namespace {

// Prefix of every start-up failure printed to standard error by executerFenetre, followed by a
// colon and the cause.
constexpr const char* kMessageDemarrage = "Erreur au démarrage de l'application OKAVIX";
// Name of the script message handler; it must match window.webkit.messageHandlers.okavix in the
// bridge script and the detail of the signal connected in executerFenetre, or no command arrives.
constexpr const char* kCanal = "okavix";

// The page's invoke function: a public namespace with core.invoke, and an internal fallback.
constexpr const char* kScriptPont = R"js(
(() => {
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.okavix;
  if (!canal) return;
  const invoke = (cmd, args) => canal.postMessage(JSON.stringify({ cmd: String(cmd), args: args ?? {} }));
  Object.defineProperty(window, "__OKAVIX_INTERNALS__", { value: Object.freeze({ invoke }) });
  Object.defineProperty(window, "__OKAVIX__", { value: Object.freeze({ core: Object.freeze({ invoke }) }) });
})();
)js";

// Handles shared between executerFenetre and the GTK and WebKit callbacks, which are connected
// with no user data; all are filled during start-up before gtk_main runs.
struct Etat {
  WifiRuntime* wifi = nullptr;
  ContexteCommande* contexte = nullptr;
  GtkWidget* fenetre = nullptr;
  WebKitWebView* vue = nullptr;
  WebKitWebContext* contexteWeb = nullptr;
  WebKitUserContentManager* contenu = nullptr;
};

// One instance for the process, so only one window shell can run at a time.
Etat etat;

// Profile folder for one XDG kind: the XDG variable when set and not empty, else the home folder
// plus the given subfolder, else the temporary folder, each followed by the application
// identifier. Example: XDG_CACHE_HOME unset and home H gives H/.cache/ followed by the identifier.
std::string dossierProfil(std::string_view sousDossierXdg, const char* variableXdg) {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* xdg = g_getenv(variableXdg); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (auto home = dossierUtilisateur()) {
    base = *home / sousDossierXdg;
  } else {
    base = dossierTemporaire();
  }
  return (base / std::string(config::kIdentifiantApplication)).string();
}

// ---- Asset store served on the private scheme ------------------------------------------------

void servirAsset(WebKitURISchemeRequest* requete, gpointer) {
  // A request with no path is looked up as the root "/".
  const char* chemin = webkit_uri_scheme_request_get_path(requete);
  auto asset = assets::chercher(chemin != nullptr ? chemin : "/");
  // An unknown path ends the request with a not-found error rather than an empty response.
  if (!asset) {
    GError* erreur = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "page d'entrée absente");
    webkit_uri_scheme_request_finish_error(requete, erreur);
    g_error_free(erreur);
    return;
  }
  // The bytes move to the heap so GBytes can point at them without a copy; the free function
  // deletes the string when the last reference to the bytes drops, which can be after this
  // function returns.
  auto* octets = new std::string(std::move(asset->octets));
  GBytes* donnees = g_bytes_new_with_free_func(octets->data(), octets->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, octets);
  GInputStream* flux = g_memory_input_stream_new_from_bytes(donnees);
  WebKitURISchemeResponse* reponse = webkit_uri_scheme_response_new(flux, static_cast<gint64>(g_bytes_get_size(donnees)));
  webkit_uri_scheme_response_set_content_type(reponse, asset->typeContenu.c_str());
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Content-Type must be in the headers too, or fetch() loses it.
  soup_message_headers_append(entetes, "Content-Type", asset->typeContenu.c_str());
  // The security policy is sent only with HTML documents; other assets carry just their type.
  if (asset->typeContenu == "text/html") {
    soup_message_headers_append(entetes, "Content-Security-Policy", std::string(config::kPolitiqueSecurite).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reponse, entetes);  // takes ownership of the headers
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
  // The response and stream keep their own references, so dropping ours leaves the data alive
  // until WebKit has read it.
  g_object_unref(reponse);
  g_object_unref(flux);
  g_bytes_unref(donnees);
}

// ---- Command bridge --------------------------------------------------------------------------

struct ReponseEnAttente {
  WebKitScriptMessageReply* reponse;
  Reponse resultat;
};

// A failed result goes back to the page as an error message; a success becomes a JavaScript
// string, or null when the command gave no value.
void envoyerReponse(WebKitScriptMessageReply* reponse, const Reponse& resultat) {
  if (!resultat) {
    webkit_script_message_reply_return_error_message(reponse, resultat.erreur().c_str());
    return;
  }
  // A fresh JavaScript context is used only to build the returned value and is released right
  // after the reply.
  JSCContext* js = jsc_context_new();
  JSCValue* valeur = resultat.valeur() ? jsc_value_new_string(js, resultat.valeur()->c_str()) : jsc_value_new_null(js);
  webkit_script_message_reply_return_value(reponse, valeur);
  g_object_unref(valeur);
  g_object_unref(js);
}

// Expects JSON text {cmd, args}; a message that is not a string, not valid JSON or without a
// string cmd leaves the name empty and the arguments an empty object, and still goes to
// appelerCommande. Returning TRUE tells WebKit the reply will come, possibly later.
gboolean recevoirCommande(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse, gpointer) {
  std::string nom;
  nlohmann::json arguments = nlohmann::json::object();
  if (jsc_value_is_string(message)) {
    char* texte = jsc_value_to_string(message);
    // With exceptions disabled, bad JSON yields a discarded value instead of throwing, which the
    // is_object test rejects.
    const auto appel = nlohmann::json::parse(texte, nullptr, false);
    g_free(texte);
    if (appel.is_object() && appel.contains("cmd") && appel["cmd"].is_string()) {
      nom = appel["cmd"].get<std::string>();
      // args is taken as given, even when it is not an object.
      if (appel.contains("args")) arguments = appel["args"];
    }
  }
  // This extra reference keeps the reply alive until the main loop answers; the callback below
  // drops it exactly once.
  webkit_script_message_reply_ref(reponse);
  // Task commands answer from a worker thread: hand the answer back to the main loop.
  appelerCommande(nom, arguments, *etat.contexte, [reponse](Reponse resultat) {
    auto* attente = new ReponseEnAttente{reponse, std::move(resultat)};
    // With a null context GLib targets the default main context: it runs the function at once when
    // called on the thread that owns it, and queues it otherwise, so replies always go out on the
    // main thread.
    g_main_context_invoke(
        nullptr,
        [](gpointer p) -> gboolean {
          auto* a = static_cast<ReponseEnAttente*>(p);
          envoyerReponse(a->reponse, a->resultat);
          webkit_script_message_reply_unref(a->reponse);
          delete a;
          return G_SOURCE_REMOVE;
        },
        attente);
  });
  return TRUE;
}

// ---- Window ----------------------------------------------------------------------------------

WebKitWebView* creerVue(bool automatisation) {
  // The view takes the web context and content manager built in executerFenetre, so it serves the
  // private scheme and carries the bridge; both must exist before this call.
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", etat.contexteWeb, "user-content-manager",
                                      etat.contenu, "is-controlled-by-automation", automatisation ? TRUE : FALSE,
                                      nullptr));
}

// The WebDriver session drives the one existing view rather than a new window.
WebKitWebView* vueAutomatisee(WebKitAutomationSession*, gpointer) { return etat.vue; }

// Gives the automation session the application's name and a fixed version, then routes its view
// requests to vueAutomatisee.
void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::kNom).c_str());
  webkit_application_info_set_version(info, 2, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(vueAutomatisee), nullptr);
}

/** The application icon (the same artwork as the page icons), from the asset store. */
void definirIconeParDefaut() {
  GList* icones = nullptr;
  // A size that is missing or fails to decode is skipped, so the list may hold fewer than four
  // images.
  for (const char* cle : {"/favicon-16x16.png", "/favicon-32x32.png", "/favicon-48x48.png", "/icon-256.png"}) {
    auto octets = assets::lireExact(cle);
    if (!octets) continue;
    GdkPixbufLoader* chargeur = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(chargeur, reinterpret_cast<const guchar*>(octets->data()), octets->size(), nullptr) &&
        gdk_pixbuf_loader_close(chargeur, nullptr)) {
      // The pixbuf belongs to the loader, which is released below, so the list takes its own
      // reference.
      if (GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(chargeur)) icones = g_list_append(icones, g_object_ref(image));
    }
    g_object_unref(chargeur);
  }
  // When no icon decodes, the default icon is left as it was.
  if (icones != nullptr) {
    gtk_window_set_default_icon_list(icones);
    // GTK keeps its own references to the images, so the list and ours are freed.
    g_list_free_full(icones, g_object_unref);
  }
}

// A page's window.close() destroys the window, whose destroy signal then ends gtk_main.
gboolean vueFermee(WebKitWebView*, gpointer) {
  gtk_widget_destroy(etat.fenetre);
  return TRUE;
}

}  // namespace

// Start-up runs in order: GTK, icon, command context, web context with profile folders and the
// private scheme, optional automation, bridge, view, window, then the page and the main loop. The
// command context lives in this frame for the whole loop.
int executerFenetre(WifiRuntime& wifi, const OptionsFenetre& options) {
  GError* erreur = nullptr;
  int argc = 0;
  char** argv = nullptr;
  // GTK gets no command-line arguments; failing here, typically with no display, prints the cause
  // and returns 1.
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &erreur)) {
    std::fprintf(stderr, "%s : %s\n", kMessageDemarrage, erreur != nullptr ? erreur->message : "affichage indisponible");
    if (erreur != nullptr) g_error_free(erreur);
    return 1;
  }
  definirIconeParDefaut();
  ContexteCommande contexte{wifi};
  etat.wifi = &wifi;
  etat.contexte = &contexte;

  const std::string donnees = dossierProfil(".local/share", "XDG_DATA_HOME");
  const std::string cache = dossierProfil(".cache", "XDG_CACHE_HOME");
  WebKitWebsiteDataManager* gestionnaire = webkit_website_data_manager_new(
      "base-data-directory", donnees.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // The context holds the data manager, so our reference can be dropped.
  etat.contexteWeb = webkit_web_context_new_with_website_data_manager(gestionnaire);
  g_object_unref(gestionnaire);

  const std::string schema(config::kSchemaCoquille);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(etat.contexteWeb);
  // The scheme is registered before any view exists, so the first load already goes through
  // servirAsset.
  webkit_web_context_register_uri_scheme(etat.contexteWeb, schema.c_str(), servirAsset, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
  // Marked secure and CORS-enabled so the page on this scheme counts as a secure origin and can
  // fetch from it.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());

  if (options.automatisation) {
    webkit_web_context_set_automation_allowed(etat.contexteWeb, TRUE);
    g_signal_connect(etat.contexteWeb, "automation-started", G_CALLBACK(automatisationDemarree), nullptr);
  }

  etat.contenu = webkit_user_content_manager_new();
  // Registered with reply in the default script world, which the bridge script's messageHandlers
  // lookup sees.
  webkit_user_content_manager_register_script_message_handler_with_reply(etat.contenu, kCanal, nullptr);
  g_signal_connect(etat.contenu, "script-message-with-reply-received::okavix", G_CALLBACK(recevoirCommande), nullptr);
  // Injected at document start in the top frame only, so invoke exists before any page script runs
  // and subframes get none.
  WebKitUserScript* script = webkit_user_script_new(kScriptPont, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(etat.contenu, script);
  webkit_user_script_unref(script);

  etat.vue = creerVue(options.automatisation);
  if (etat.vue == nullptr) {
    std::fprintf(stderr, "%s : %s\n", kMessageDemarrage, "la vue web n'a pas pu être créée");
    return 1;
  }
  g_signal_connect(etat.vue, "close", G_CALLBACK(vueFermee), nullptr);

  etat.fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(etat.fenetre, "main");
  gtk_window_set_title(GTK_WINDOW(etat.fenetre), std::string(config::kNom).c_str());
  // Opens at 1200 by 800 and cannot shrink below 360 by 560.
  gtk_window_set_default_size(GTK_WINDOW(etat.fenetre), 1200, 800);
  GdkGeometry geometrie{};
  geometrie.min_width = 360;
  geometrie.min_height = 560;
  gtk_window_set_geometry_hints(GTK_WINDOW(etat.fenetre), nullptr, &geometrie, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(etat.fenetre), TRUE);
  // Closing the window ends gtk_main, after which executerFenetre returns 0.
  g_signal_connect(etat.fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(etat.fenetre), GTK_WIDGET(etat.vue));

  const std::string adresse = options.serveurDeveloppement
                                  ? std::string(config::kServeurDeveloppement)
                                  : schema + "://" + std::string(config::kHoteCoquille) + "/index.html";
  webkit_web_view_load_uri(etat.vue, adresse.c_str());
  gtk_widget_show_all(etat.fenetre);
  // Blocks until the window is destroyed; commands are answered only while this loop runs.
  gtk_main();
  return 0;
}

}  // namespace okavix::plateforme
