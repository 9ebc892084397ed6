// The WebView2 loader: Microsoft's redistributable WebView2Loader.dll, shipped beside the program
// and loaded from the program's own folder by its full path (never through the DLL search path).
// It finds the installed Microsoft Edge WebView2 runtime and starts it.
#pragma once

#include "fenetre_windows/com_webview2.hpp"

#include <string>

#include "commun/resultat.hpp"

namespace okavix::fenetre::webview2 {

inline constexpr std::wstring_view kNomChargeur = L"WebView2Loader.dll";

class ChargeurWebView2 {
 public:
  /** Loads the DLL beside the running program; the cause when it is absent or unusable. */
  static Resultat<ChargeurWebView2> charger();

  ChargeurWebView2(ChargeurWebView2&& autre) noexcept;
  ChargeurWebView2& operator=(ChargeurWebView2&&) = delete;
  ChargeurWebView2(const ChargeurWebView2&) = delete;
  ~ChargeurWebView2();

  /** The installed runtime's version; the cause when no usable runtime is installed. */
  Resultat<std::string> versionRuntime() const;

  /** Starts the runtime for this user's data folder; the handler receives the environment. */
  HRESULT creerEnvironnement(const std::wstring& dossierDonnees,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* gestionnaire) const;

 private:
  using FonctionCreer = decltype(&CreateCoreWebView2EnvironmentWithOptions);
  using FonctionVersion = decltype(&GetAvailableCoreWebView2BrowserVersionString);
  ChargeurWebView2(HMODULE module, FonctionCreer creer, FonctionVersion version)
      : module_(module), creer_(creer), version_(version) {}

  HMODULE module_ = nullptr;
  FonctionCreer creer_ = nullptr;
  FonctionVersion version_ = nullptr;
};

/** "0x80070002 (the system's text)" for a failed call. */
std::string texteHresult(HRESULT code);

}  // namespace okavix::fenetre::webview2
