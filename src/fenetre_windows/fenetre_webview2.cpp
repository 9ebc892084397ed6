/*
 * Hosts the page in a Win32 window driving a WebView2 view, starting it asynchronously. creer
 * checks the loader and runtime, then makes the hidden window. executer asks for an environment
 * whose completion creates a controller, whose completion configures the view, sizes it, navigates
 * and shows the window. Requests to the application origin are answered from assets, page messages
 * go to traiterMessage, and answers come back through a posted kMessageReponse so the view is
 * touched only on the window's thread. Any startup failure goes through echouer, which stores the
 * cause and destroys the window, ending the message loop.
 */
#include "fenetre_windows/fenetre_webview2.hpp"

#include <shlwapi.h>

#include <filesystem>
#include <utility>

#include "config_build.hpp"
#include "fenetre/origine_page.hpp"
#include "fenetre_windows/page_webview2.hpp"
#include "fichiers/export_fichier.hpp"
#include "platform/plateforme.hpp"
#include "platform/texte_windows.hpp"

namespace okavix::fenetre::webview2 {

namespace {

// Sizes are logical pixels at 96 dpi, scaled by tailleExterieure for the window's monitor.
constexpr int kLargeurInitiale = 1200;
constexpr int kHauteurInitiale = 800;
constexpr int kLargeurMinimale = 360;
constexpr int kHauteurMinimale = 560;
constexpr wchar_t kClasseFenetre[] = L"OkavixFenetrePrincipale";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
/** An answer for the page, handed from any thread to the window's (LPARAM: a std::string* we own). */
constexpr UINT kMessageReponse = WM_APP + 1;
constexpr int kIconeApplication = 1;  // the icon's resource number (okavix.rc)

/** Page storage belongs to the application identifier, under the local application data folder. */
std::filesystem::path dossierProfil() {
  // Falls back to the temporary folder when no local data folder is known.
  return plateforme::dossierDonneesLocales().value_or(plateforme::dossierTemporaire()) /
         std::string(config::kIdentifiantApplication);
}

/** A text the web view hands out (freed with CoTaskMemFree), as UTF-8. */
std::string texteWebView(LPWSTR texte) {
  // A null text is returned empty without freeing; otherwise the buffer is converted first and
  // freed once, so callers must not free it again.
  if (texte == nullptr) return {};
  std::string r = plateforme::versUtf8(texte);
  CoTaskMemFree(texte);
  return r;
}

/** The outer size of a window whose inside is `largeur` × `hauteur` logical pixels at `dpi`. */
SIZE tailleExterieure(int largeur, int hauteur, UINT dpi) {
  // Scales the inside to physical pixels, then adds frame and caption for that dpi: at 144 dpi,
  // 1200 × 800 becomes 1800 × 1200 before the frame is added.
  RECT r{0, 0, MulDiv(largeur, static_cast<int>(dpi), 96), MulDiv(hauteur, static_cast<int>(dpi), 96)};
  AdjustWindowRectExForDpi(&r, kStyle, FALSE, 0, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// Order matters: loader, then runtime version, then window, so a failure before the window leaves
// no object and no profile folder behind.
Resultat<std::unique_ptr<FenetreWebView2>> FenetreWebView2::creer(TraiterAppel traiter) {
  auto chargeur = ChargeurWebView2::charger();
  if (!chargeur) return erreur(chargeur.erreur());
  // Asked before anything is made: without a runtime the program ends leaving nothing behind.
  if (auto version = chargeur.valeur().versionRuntime(); !version) return erreur(version.erreur());
  // The constructor is private, hence a plain new rather than std::make_unique.
  std::unique_ptr<FenetreWebView2> fenetre(new FenetreWebView2(std::move(chargeur).valeur(), std::move(traiter)));
  // GetLastError is read right after the failing RegisterClassExW or CreateWindowExW, before any
  // other call can overwrite it.
  if (!fenetre->creerFenetre()) return erreur("fenêtre impossible à créer : " + plateforme::texteErreurWindows(GetLastError()));
  return fenetre;
}

FenetreWebView2::FenetreWebView2(ChargeurWebView2 chargeur, TraiterAppel traiter)
    : chargeur_(std::move(chargeur)), traiter_(std::move(traiter)) {}

// Clearing GWLP_USERDATA before DestroyWindow sends the destruction messages to procedure's
// unbound path instead of into this object.
FenetreWebView2::~FenetreWebView2() {
  if (controleur_) controleur_->Close();
  if (fenetre_ != nullptr) {
    SetWindowLongPtrW(fenetre_, GWLP_USERDATA, 0);
    DestroyWindow(fenetre_);
  }
}

bool FenetreWebView2::creerFenetre() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW classe{};
  classe.cbSize = sizeof classe;
  classe.style = CS_HREDRAW | CS_VREDRAW;
  classe.lpfnWndProc = procedure;
  classe.hInstance = instance;
  classe.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconeApplication), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  classe.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconeApplication), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  classe.lpszClassName = kClasseFenetre;
  // An existing class is accepted, so a second window in the same process registers nothing new.
  if (RegisterClassExW(&classe) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  // Position chosen by the system; the size is set once the window knows its monitor's scale.
  const std::wstring titre = plateforme::versUtf16(config::kNom);
  // Passing this as the creation parameter lets procedure bind the object at WM_NCCREATE, before
  // CreateWindowExW returns.
  fenetre_ = CreateWindowExW(0, kClasseFenetre, titre.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, this);
  if (fenetre_ == nullptr) return false;
  // The size is set only after creation, since the dpi of the monitor the system picked is known
  // only then.
  const SIZE taille = tailleExterieure(kLargeurInitiale, kHauteurInitiale, GetDpiForWindow(fenetre_));
  SetWindowPos(fenetre_, nullptr, 0, 0, taille.cx, taille.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

Statut FenetreWebView2::executer() {
  const std::wstring dossier = dossierProfil().wstring();
  auto rappel = gestionnaire<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                             ICoreWebView2Environment*>(
      kIidEnvironnementCree,
      [this](HRESULT code, ICoreWebView2Environment* environnement) { return environnementCree(code, environnement); });
  // Only a synchronous failure is reported here; later failures arrive in environnementCree and
  // are reported through echec_.
  if (const HRESULT code = chargeur_.creerEnvironnement(dossier, rappel.get()); FAILED(code)) {
    return erreur("la vue web n'a pas pu démarrer : " + texteHresult(code));
  }
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // A cause left by echouer turns the window's closing into an error result.
  if (echec_) return erreur(*echec_);
  return succes();
}

// DestroyWindow leads to WM_DESTROY, which posts the quit message that ends executer's loop; with
// no window, only the cause is kept.
void FenetreWebView2::echouer(std::string cause) {
  echec_ = std::move(cause);
  if (fenetre_ != nullptr) DestroyWindow(fenetre_);
}

HRESULT FenetreWebView2::environnementCree(HRESULT code, ICoreWebView2Environment* environnement) {
  if (FAILED(code) || environnement == nullptr) {
    // A success code with a null environment is reported as E_POINTER.
    echouer("la vue web n'a pas pu démarrer : " + texteHresult(FAILED(code) ? code : E_POINTER));
    return S_OK;
  }
  environnement_ = RefCom<ICoreWebView2Environment>::partager(environnement);
  auto rappel = gestionnaire<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                             ICoreWebView2Controller*>(
      kIidControleurCree, [this](HRESULT c, ICoreWebView2Controller* controleur) { return controleurCree(c, controleur); });
  // The controller is attached to this window; its result arrives in controleurCree.
  if (const HRESULT c = environnement->CreateCoreWebView2Controller(fenetre_, rappel.get()); FAILED(c)) {
    echouer("la vue web n'a pas pu être créée : " + texteHresult(c));
  }
  return S_OK;
}

HRESULT FenetreWebView2::controleurCree(HRESULT code, ICoreWebView2Controller* controleur) {
  if (FAILED(code) || controleur == nullptr) {
    echouer("la vue web n'a pas pu être créée : " + texteHresult(FAILED(code) ? code : E_POINTER));
    return S_OK;
  }
  controleur_ = RefCom<ICoreWebView2Controller>::partager(controleur);
  if (FAILED(controleur->get_CoreWebView2(vue_.sortie())) || !vue_) {
    echouer("la vue web n'a pas pu être créée");
    return S_OK;
  }
  // Filters, handlers and the bridge script are installed before Navigate so the first document
  // already gets them; the window is shown only after.
  configurerVue();
  ajusterVue();
  const std::wstring entree = plateforme::versUtf16(adresseEntree());
  vue_->Navigate(entree.c_str());
  ShowWindow(fenetre_, SW_SHOWNORMAL);
  UpdateWindow(fenetre_);
  return S_OK;
}

void FenetreWebView2::configurerVue() {
  RefCom<ICoreWebView2Settings> reglages;
  if (SUCCEEDED(vue_->get_Settings(reglages.sortie())) && reglages) {
    // DevTools, default menus and status bar are off; web messages stay on because the command
    // bridge depends on them.
    reglages->put_AreDevToolsEnabled(FALSE);
    reglages->put_AreDefaultContextMenusEnabled(FALSE);
    reglages->put_IsStatusBarEnabled(FALSE);
    reglages->put_IsWebMessageEnabled(TRUE);
  }
  // One token receives every registration; the handlers are never removed individually.
  EventRegistrationToken jeton{};
  const std::wstring filtre = plateforme::versUtf16(filtreRequetes());
  // Only addresses matching the origin's pattern reach requeteRessource.
  vue_->AddWebResourceRequestedFilter(filtre.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  vue_->add_WebResourceRequested(
      gestionnaire<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                   ICoreWebView2WebResourceRequestedEventArgs*>(
          kIidRequeteRessource,
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* a) { return requeteRessource(a); })
          .get(),
      &jeton);
  vue_->add_WebMessageReceived(
      gestionnaire<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          kIidMessageRecu, [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) { return messageRecu(a); })
          .get(),
      &jeton);
  vue_->add_NavigationStarting(
      gestionnaire<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          kIidNavigation,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) { return navigationDemandee(a); })
          .get(),
      &jeton);
  vue_->add_NewWindowRequested(
      gestionnaire<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          kIidNouvelleFenetre,
          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) { return nouvelleFenetreDemandee(a); })
          .get(),
      &jeton);
  const std::wstring script = plateforme::versUtf16(scriptPont());
  // Registered before the first navigation, so every document, the entry page included, gets
  // invoke before its own scripts run.
  vue_->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
}

void FenetreWebView2::ajusterVue() {
  if (!controleur_) return;
  RECT interieur;
  // The client rectangle is in physical pixels, which is what put_Bounds takes.
  GetClientRect(fenetre_, &interieur);
  controleur_->put_Bounds(interieur);
}

// ---- Pages from the asset store ------------------------------------------------------------

HRESULT FenetreWebView2::requeteRessource(ICoreWebView2WebResourceRequestedEventArgs* arguments) {
  RefCom<ICoreWebView2WebResourceRequest> requete;
  // Without a readable request or address no response is set and the view handles the request
  // itself.
  if (FAILED(arguments->get_Request(requete.sortie())) || !requete) return S_OK;
  LPWSTR adresse = nullptr;
  if (FAILED(requete->get_Uri(&adresse))) return S_OK;
  const ReponseAsset reponse = repondreRequete(texteWebView(adresse));
  RefCom<IStream> flux;
  *flux.sortie() = SHCreateMemStream(reinterpret_cast<const BYTE*>(reponse.octets.data()),
                                     static_cast<UINT>(reponse.octets.size()));
  RefCom<ICoreWebView2WebResourceResponse> reponseVue;
  const std::wstring raison = plateforme::versUtf16(reponse.raison);
  const std::wstring entetes = plateforme::versUtf16(reponse.entetes);
  // The response is built from the saved environment; if that fails none is set.
  if (SUCCEEDED(environnement_->CreateWebResourceResponse(flux.get(), reponse.statut, raison.c_str(), entetes.c_str(),
                                                          reponseVue.sortie()))) {
    arguments->put_Response(reponseVue.get());
  }
  return S_OK;
}

// ---- Command bridge --------------------------------------------------------------------------

HRESULT FenetreWebView2::messageRecu(ICoreWebView2WebMessageReceivedEventArgs* arguments) {
  LPWSTR source = nullptr;
  LPWSTR texte = nullptr;
  if (FAILED(arguments->get_Source(&source))) return S_OK;
  const std::string page = texteWebView(source);
  // The source is read and freed before the body, so an early return leaks neither text.
  if (FAILED(arguments->TryGetWebMessageAsString(&texte))) return S_OK;  // not a text: not ours
  // The lambda captures the handle, not this, because answers may be sent from another thread.
  HWND fenetre = fenetre_;
  traiterMessage(page, texteWebView(texte), traiter_, [fenetre](std::string message) {
    // Any thread: the window's thread alone touches the web view.
    auto* envoi = new std::string(std::move(message));
    // When the post fails the string is freed here; otherwise its ownership passes to the window
    // procedure.
    if (!PostMessageW(fenetre, kMessageReponse, 0, reinterpret_cast<LPARAM>(envoi))) delete envoi;
  });
  return S_OK;
}

void FenetreWebView2::envoyerALaPage(const std::string& message) {
  if (!vue_) return;
  LPWSTR source = nullptr;
  // The current source is checked at send time, since the view may have navigated after the call
  // was made.
  if (FAILED(vue_->get_Source(&source))) return;
  // Answers go to the application's own page only, never to whatever the view may show instead.
  if (!origineAutorisee(texteWebView(source), originesApplication())) return;
  const std::wstring json = plateforme::versUtf16(message);
  vue_->PostWebMessageAsJson(json.c_str());
}

// ---- Navigation guard ------------------------------------------------------------------------

HRESULT FenetreWebView2::navigationDemandee(ICoreWebView2NavigationStartingEventArgs* arguments) {
  LPWSTR adresse = nullptr;
  // An unreadable address cancels the navigation.
  if (FAILED(arguments->get_Uri(&adresse))) return arguments->put_Cancel(TRUE);
  const std::string cible = texteWebView(adresse);
  BOOL parUtilisateur = FALSE;
  arguments->get_IsUserInitiated(&parUtilisateur);
  // A user gesture counts as following a link; anything else is treated as a load.
  const auto demande = parUtilisateur ? DemandeNavigation::LienSuivi : DemandeNavigation::Chargement;
  switch (deciderNavigation(cible, demande, originesApplication())) {
    case DecisionNavigation::Autoriser:
      break;
    case DecisionNavigation::Refuser:
      arguments->put_Cancel(TRUE);
      break;
    case DecisionNavigation::OuvrirAuDehors:
      arguments->put_Cancel(TRUE);
      (void)fichiers::ouvrirUrlExterne(cible);  // its allow-list decides; a refusal opens nothing
      break;
  }
  return S_OK;
}

HRESULT FenetreWebView2::nouvelleFenetreDemandee(ICoreWebView2NewWindowRequestedEventArgs* arguments) {
  // Handled without a new view: no other window ever opens.
  arguments->put_Handled(TRUE);
  LPWSTR adresse = nullptr;
  // With no readable address nothing opens at all.
  if (FAILED(arguments->get_Uri(&adresse))) return S_OK;
  const std::string cible = texteWebView(adresse);
  if (deciderNavigation(cible, DemandeNavigation::NouvelleFenetre, originesApplication()) ==
      DecisionNavigation::OuvrirAuDehors) {
    (void)fichiers::ouvrirUrlExterne(cible);
  }
  return S_OK;
}

// ---- Window --------------------------------------------------------------------------------

LRESULT CALLBACK FenetreWebView2::procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
  // WM_NCCREATE is the first message carrying the creation parameter, so binding here sets
  // fenetre_ before CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    static_cast<FenetreWebView2*>(creation->lpCreateParams)->fenetre_ = fenetre;
  }
  auto* self = reinterpret_cast<FenetreWebView2*>(GetWindowLongPtrW(fenetre, GWLP_USERDATA));
  if (self == nullptr) {
    // An answer arriving once the object is unbound is freed here, not delivered.
    if (message == kMessageReponse) delete reinterpret_cast<std::string*>(l);
    return DefWindowProcW(fenetre, message, w, l);
  }
  return self->traiterMessageFenetre(message, w, l);
}

LRESULT FenetreWebView2::traiterMessageFenetre(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kMessageReponse: {
      // Takes back ownership of the string posted in messageRecu, freeing it after delivery.
      std::unique_ptr<std::string> envoi(reinterpret_cast<std::string*>(l));
      envoyerALaPage(*envoi);
      return 0;
    }
    case WM_SIZE:
      ajusterVue();
      return 0;
    case WM_GETMINMAXINFO: {
      // The minimum is recomputed for the current dpi each time, so it stays 360 × 560 logical
      // pixels on any monitor.
      const SIZE minimum = tailleExterieure(kLargeurMinimale, kHauteurMinimale, GetDpiForWindow(fenetre_));
      auto* limites = reinterpret_cast<MINMAXINFO*>(l);
      limites->ptMinTrackSize = {minimum.cx, minimum.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the system's suggested rectangle keeps the logical size.
      const auto* propose = reinterpret_cast<const RECT*>(l);
      SetWindowPos(fenetre_, nullptr, propose->left, propose->top, propose->right - propose->left,
                   propose->bottom - propose->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      // Passes keyboard focus on to the web view whenever the window gets it.
      if (controleur_) controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_DESTROY:
      // fenetre_ is cleared so the destructor does not destroy the window a second time;
      // PostQuitMessage ends executer's loop.
      if (controleur_) controleur_->Close();
      controleur_.liberer();
      vue_.liberer();
      fenetre_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      // After WM_DESTROY fenetre_ is null and this call gets a null handle.
      return DefWindowProcW(fenetre_, message, w, l);
  }
}

}  // namespace okavix::fenetre::webview2
