/*
 * Builds and runs the single GTK window that shows the embedded page in a WebKitGTK view. The
 * constructor creates, in order, the web context (profile folders and the shell scheme handed to
 * servirAsset), then the bridge's content manager, then the view tied to both, then the window.
 * creer reports a failed GTK start or a missing view. Static GLib callbacks receive this object as
 * user data: messageRecu checks the page's origin before passing a call to traiter_, and
 * deciderPolitique and chargementChange keep navigation inside origines_. The destructor
 * disconnects these handlers before it destroys the window.
 */
#include "fenetre/fenetre_principale.hpp"

#include <filesystem>
#include <utility>

#include "config_build.hpp"
#include "fenetre/icone_application.hpp"
#include "fenetre/mode_rendu.hpp"
#include "fenetre/schema_assets.hpp"
#include "fichiers/export_fichier.hpp"
#include "platform/plateforme.hpp"

namespace okavix::fenetre {

namespace {

constexpr int kLargeurInitiale = 1200;
constexpr int kHauteurInitiale = 800;
// The window cannot shrink below 360 by 560; creerFenetre applies this as a geometry hint.
constexpr int kLargeurMinimale = 360;
constexpr int kHauteurMinimale = 560;

/** Page storage belongs to the application identifier, as on the other hosts. */
std::string dossierProfil(std::optional<std::filesystem::path> base) {
  // With no platform folder, the temporary folder is used; the application identifier is appended
  // in either case.
  return (base.value_or(plateforme::dossierTemporaire()) / std::string(config::kIdentifiantApplication)).string();
}

DemandeNavigation demandeDe(WebKitPolicyDecisionType type, WebKitNavigationAction* action) {
  // New-window requests come first. Among the other navigations, only link clicks count as
  // followed links, and every other navigation type is a plain load.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return DemandeNavigation::NouvelleFenetre;
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return DemandeNavigation::LienSuivi;
  }
  return DemandeNavigation::Chargement;
}

}  // namespace

OriginesAutorisees originesDeLaFenetre(const OptionsFenetre& options) {
  OriginesAutorisees origines{{std::string(config::kSchemaCoquille), std::string(config::kHoteCoquille), -1},
                              std::nullopt};
  // The development server's origin is allowed only when the options ask for it.
  if (options.serveurDeveloppement) origines.serveurDeveloppement = origineDe(config::kServeurDeveloppement);
  return origines;
}

Resultat<std::unique_ptr<FenetrePrincipale>> FenetrePrincipale::creer(const OptionsFenetre& options,
                                                                      TraiterAppel traiter) {
  g_autoptr(GError) erreurGtk = nullptr;
  // GTK gets no command-line arguments. On failure, the GLib error text becomes the error when
  // there is one.
  int argc = 0;
  char** argv = nullptr;
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &erreurGtk)) {
    return erreur(erreurGtk != nullptr ? erreurGtk->message : "affichage indisponible");
  }
  // Built with new rather than make_unique because the constructor is private.
  std::unique_ptr<FenetrePrincipale> fenetre(new FenetrePrincipale(options, std::move(traiter)));
  // The constructor returns early when it has no view; this is where that case becomes an error.
  if (!fenetre->vue_) return erreur("la vue web n'a pas pu être créée");
  return fenetre;
}

FenetrePrincipale::FenetrePrincipale(const OptionsFenetre& options, TraiterAppel traiter)
    : options_(options), origines_(originesDeLaFenetre(options)), traiter_(std::move(traiter)) {
  definirIconeParDefaut();
  // The context and the content manager must exist before the view, which receives both when it is
  // created.
  creerContexteWeb();
  creerPont();
  // Floating reference sunk: the view is ours as well as the window's.
  vue_ = adopter(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexteWeb_.get(), "user-content-manager", contenu_.get(),
                   "is-controlled-by-automation", options_.automatisation ? TRUE : FALSE, nullptr))));
  // Without a view, no signals or window are set up.
  if (!vue_) return;
  // Emulated OpenGL only slows the first screen and the page's drawing: draw on the processor.
  // Not under WebKitWebDriver: its screenshots wait for a composited frame that drawing on the
  // processor never produces for a page at rest.
  if (!options_.automatisation && !processeurGraphiquePresent()) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(vue_.get()),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // Each handler gets this as user data, so every one of them must be disconnected before the
  // object dies, as the destructor does.
  g_signal_connect(vue_.get(), "decide-policy", G_CALLBACK(deciderPolitique), this);
  g_signal_connect(vue_.get(), "load-changed", G_CALLBACK(chargementChange), this);
  g_signal_connect(vue_.get(), "close", G_CALLBACK(vueFermee), this);
  creerFenetre();
}

FenetrePrincipale::~FenetrePrincipale() {
  // Nothing may call back into this object once it is gone.
  for (gpointer source : {static_cast<gpointer>(vue_.get()), static_cast<gpointer>(contenu_.get()),
                          static_cast<gpointer>(contexteWeb_.get())}) {
    // Removes every handler registered with this as data on the view, the bridge and the context,
    // including the automation handler.
    if (source != nullptr) g_signal_handlers_disconnect_by_data(source, this);
  }
  if (fenetre_) gtk_widget_destroy(fenetre_.get());
}

void FenetrePrincipale::creerContexteWeb() {
  const std::string donnees = dossierProfil(plateforme::dossierDonneesLocales());
  const std::string cache = dossierProfil(plateforme::dossierCache());
  // Data and cache go in per-application subfolders. g_autoptr drops this local reference when the
  // scope ends.
  g_autoptr(WebKitWebsiteDataManager) gestionnaire = webkit_website_data_manager_new(
      "base-data-directory", donnees.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  contexteWeb_ = adopter(webkit_web_context_new_with_website_data_manager(gestionnaire));

  const std::string schema(config::kSchemaCoquille);
  // Every request on the shell scheme is handed to servirAsset.
  webkit_web_context_register_uri_scheme(contexteWeb_.get(), schema.c_str(), servirAsset, nullptr, nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexteWeb_.get());
  webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());

  // Automation is enabled only for driven runs; vueAutomatisee then hands the session this same
  // view.
  if (options_.automatisation) {
    webkit_web_context_set_automation_allowed(contexteWeb_.get(), TRUE);
    g_signal_connect(contexteWeb_.get(), "automation-started", G_CALLBACK(automatisationDemarree), this);
  }
}

void FenetrePrincipale::creerPont() {
  contenu_ = adopter(webkit_user_content_manager_new());
  const std::string canal(kCanalPont);
  // Registered with reply, so each message arrives with a WebKitScriptMessageReply to answer. The
  // detailed signal name connects this channel only.
  webkit_user_content_manager_register_script_message_handler_with_reply(contenu_.get(), canal.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + canal;
  g_signal_connect(contenu_.get(), signal.c_str(), G_CALLBACK(messageRecu), this);
  const std::string script = scriptPont();
  // Injected into the top frame at document start, so the bridge exists before the page's own
  // scripts run.
  WebKitUserScript* utilisateur = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu_.get(), utilisateur);
  webkit_user_script_unref(utilisateur);
}

void FenetrePrincipale::creerFenetre() {
  fenetre_ = partager(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* fenetre = GTK_WINDOW(fenetre_.get());
  gtk_widget_set_name(fenetre_.get(), "main");
  gtk_window_set_title(fenetre, std::string(config::kNom).c_str());
  gtk_window_set_default_size(fenetre, kLargeurInitiale, kHauteurInitiale);
  GdkGeometry geometrie{};
  geometrie.min_width = kLargeurMinimale;
  geometrie.min_height = kHauteurMinimale;
  // Only the minimum size is hinted; there is no maximum.
  gtk_window_set_geometry_hints(fenetre, nullptr, &geometrie, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(fenetre, TRUE);
  // Destroying the window ends gtk_main, which lets executer return.
  g_signal_connect(fenetre_.get(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue_.get()));
}

std::string FenetrePrincipale::adresseEntree() const {
  // Development runs load the dev server address; otherwise the page is index.html on the shell
  // scheme and host.
  if (options_.serveurDeveloppement) return std::string(config::kServeurDeveloppement);
  return std::string(config::kSchemaCoquille) + "://" + std::string(config::kHoteCoquille) + "/index.html";
}

Resultat<IssueImpression> FenetrePrincipale::imprimerPdf(std::string_view titre, std::string_view octetsPdf) {
  return fenetre::imprimerPdf(GTK_WINDOW(fenetre_.get()), titre, octetsPdf, options_.fichierImpression);
}

void FenetrePrincipale::executer() {
  // Loading starts before the window shows, and gtk_main blocks until the window's destroy signal
  // quits it.
  webkit_web_view_load_uri(vue_.get(), adresseEntree().c_str());
  gtk_widget_show_all(fenetre_.get());
  gtk_main();
}

// ---- Command bridge --------------------------------------------------------------------------

JSCContext* FenetrePrincipale::contexteJs() {
  // Made at the first call rather than before the window shows: starting a JavaScript engine in
  // this process is start-up work the first screen does not need.
  if (!contexteJs_) contexteJs_ = adopter(jsc_context_new());
  return contexteJs_.get();
}

gboolean FenetrePrincipale::messageRecu(WebKitUserContentManager*, JSCValue* message,
                                        WebKitScriptMessageReply* reponse, gpointer moi) {
  auto* self = static_cast<FenetrePrincipale*>(moi);
  // Only the application's own page may reach the host's commands.
  const char* page = webkit_web_view_get_uri(self->vue_.get());
  // The view's current address is checked for each message. A page that has navigated elsewhere,
  // or that has no address, gets the refusal at once, and traiter_ is never called.
  if (page == nullptr || !origineAutorisee(page, self->origines_)) {
    repondreMaintenant(reponse, erreur(std::string(kRefusAppel)), self->contexteJs());
    return TRUE;
  }
  const AppelPage appel = lireAppel(message);
  // traiter_ must call the replier exactly once, from any thread; returning TRUE leaves the reply
  // to that call.
  self->traiter_(appel.nom, appel.arguments, repondeurPour(reponse, self->contexteJs()));
  return TRUE;
}

// ---- Navigation guard ------------------------------------------------------------------------

gboolean FenetrePrincipale::deciderPolitique(WebKitWebView*, WebKitPolicyDecision* decision,
                                             WebKitPolicyDecisionType type, gpointer moi) {
  // Only navigation and new-window decisions are examined; returning FALSE leaves responses to
  // WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // what to do with a loaded answer: default
  auto* self = static_cast<FenetrePrincipale*>(moi);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* adresse = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address becomes an empty target and is decided like any other.
  const std::string cible = adresse != nullptr ? adresse : "";
  switch (deciderNavigation(cible, demandeDe(type, action), self->origines_)) {
    case DecisionNavigation::Autoriser:
      webkit_policy_decision_use(decision);
      break;
    case DecisionNavigation::Refuser:
      webkit_policy_decision_ignore(decision);
      break;
    case DecisionNavigation::OuvrirAuDehors:
      // Outside addresses never load in the view; they are offered to the system opener instead.
      webkit_policy_decision_ignore(decision);
      (void)fichiers::ouvrirUrlExterne(cible);  // its allow-list decides; a refusal opens nothing
      break;
  }
  // TRUE tells WebKit the decision was taken here.
  return TRUE;
}

void FenetrePrincipale::chargementChange(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer moi) {
  // Checked at commit, when the view's address is already the new page's address.
  if (evenement != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<FenetrePrincipale*>(moi);
  // Local content (about:, data:, blob:) passes the guard for frames; the main view goes back home.
  const char* page = webkit_web_view_get_uri(vue);
  if (page == nullptr || !origineAutorisee(page, self->origines_)) {
    // Any committed page outside the allowed origins is replaced by the entry page.
    webkit_web_view_load_uri(vue, self->adresseEntree().c_str());
  }
}

// ---- Window life and automation --------------------------------------------------------------

gboolean FenetrePrincipale::vueFermee(WebKitWebView*, gpointer moi) {
  // A close request from the page destroys the whole window, which ends the event loop.
  gtk_widget_destroy(static_cast<FenetrePrincipale*>(moi)->fenetre_.get());
  return TRUE;
}

WebKitWebView* FenetrePrincipale::vueAutomatisee(WebKitAutomationSession*, gpointer moi) {
  // Every automation session drives this one view instead of opening a new one.
  return static_cast<FenetrePrincipale*>(moi)->vue_.get();
}

void FenetrePrincipale::automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer moi) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  // Name and version come from the build configuration and identify the application to the driver.
  webkit_application_info_set_name(info, std::string(config::kNom).c_str());
  webkit_application_info_set_version(info, config::kVersionMajeure, config::kVersionMineure,
                                      config::kVersionCorrective);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(vueAutomatisee), moi);
}

}  // namespace okavix::fenetre
