// The window "main" on Windows: one Win32 window hosting a WebView2 view of the embedded page,
// with the command bridge and the navigation guard. One object owns everything the window needs;
// the rules it applies are plain code in page_webview2.hpp and fenetre/origine_page.hpp.
#pragma once

#include "fenetre_windows/chargeur_webview2.hpp"

#include <memory>
#include <optional>
#include <string>

#include "commun/resultat.hpp"
#include "fenetre/appel_page.hpp"

namespace okavix::fenetre::webview2 {

class FenetreWebView2 {
 public:
  /**
   * Checks that the loader and a WebView2 runtime are present, then makes the (still hidden)
   * window; the cause otherwise, with nothing created on disk.
   */
  static Resultat<std::unique_ptr<FenetreWebView2>> creer(TraiterAppel traiter);

  ~FenetreWebView2();
  FenetreWebView2(const FenetreWebView2&) = delete;
  FenetreWebView2& operator=(const FenetreWebView2&) = delete;

  /**
   * Starts the web view, shows the window once the view exists and runs the message loop until
   * the window closes. The cause when the web view could not start (no window was shown then).
   */
  Statut executer();

 private:
  FenetreWebView2(ChargeurWebView2 chargeur, TraiterAppel traiter);

  bool creerFenetre();
  HRESULT environnementCree(HRESULT code, ICoreWebView2Environment* environnement);
  HRESULT controleurCree(HRESULT code, ICoreWebView2Controller* controleur);
  void configurerVue();
  void echouer(std::string cause);
  void ajusterVue();
  void envoyerALaPage(const std::string& message);

  HRESULT requeteRessource(ICoreWebView2WebResourceRequestedEventArgs* arguments);
  HRESULT messageRecu(ICoreWebView2WebMessageReceivedEventArgs* arguments);
  HRESULT navigationDemandee(ICoreWebView2NavigationStartingEventArgs* arguments);
  HRESULT nouvelleFenetreDemandee(ICoreWebView2NewWindowRequestedEventArgs* arguments);

  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l);
  LRESULT traiterMessageFenetre(UINT message, WPARAM w, LPARAM l);

  ChargeurWebView2 chargeur_;
  TraiterAppel traiter_;
  HWND fenetre_ = nullptr;
  RefCom<ICoreWebView2Environment> environnement_;
  RefCom<ICoreWebView2Controller> controleur_;
  RefCom<ICoreWebView2> vue_;
  std::optional<std::string> echec_;
};

}  // namespace okavix::fenetre::webview2
