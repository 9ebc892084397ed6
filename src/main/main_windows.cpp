// The desktop program on Windows: one window showing the embedded front end in WebView2.
// A graphical program: its error output is seen only when someone captures it, so a failed
// start also shows a message box (left out of the test build, which runs unattended).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "config_build.hpp"
#include "fenetre_windows/fenetre_webview2.hpp"
#include "main/commandes.hpp"
#include "main/magasin_pour_wifi.hpp"
#include "platform/texte_windows.hpp"
#include "wifi/wifi_runtime.hpp"

namespace {

/** The error output, whether a console or a file or pipe someone gave the program. */
void ecrireErreur(const std::string& texte) {
  HANDLE erreurs = GetStdHandle(STD_ERROR_HANDLE);
  if (erreurs == nullptr || erreurs == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD ecrits = 0;
  if (GetConsoleMode(erreurs, &mode)) {
    const std::wstring large = okavix::plateforme::versUtf16(texte);
    WriteConsoleW(erreurs, large.c_str(), static_cast<DWORD>(large.size()), &ecrits, nullptr);
  } else {
    WriteFile(erreurs, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
  }
}

int echecDemarrage(const std::string& cause) {
  ecrireErreur("Erreur au démarrage de l'application " + std::string(okavix::config::kAuteur) + " : " + cause + "\n");
#ifndef OKAVIX_SANS_BOITE_DE_MESSAGE
  const std::string texte =
      std::string(okavix::config::kNom) +
      " n'a pas pu démarrer.\n\nLe programme a besoin du runtime Microsoft Edge WebView2, présent d'origine sur "
      "Windows 11 et sur la plupart des ordinateurs Windows 10. S'il manque, installez « Microsoft Edge WebView2 "
      "Runtime » (version « Evergreen ») depuis le site de Microsoft : "
      "https://developer.microsoft.com/microsoft-edge/webview2/ puis relancez le programme. Vos données ne sont pas "
      "touchées.\n\nDétail : " +
      cause;
  const std::wstring titre = okavix::plateforme::versUtf16(okavix::config::kNom);
  MessageBoxW(nullptr, okavix::plateforme::versUtf16(texte).c_str(), titre.c_str(), MB_OK | MB_ICONERROR);
#endif
  return 1;
}

/**
 * Tells the setup program and the uninstaller that the program runs: they wait for this named
 * mutex to go before replacing or removing its files. Held (never owned) until the process ends;
 * every window of the program holds it, and none is prevented from starting.
 */
void signalerProgrammeOuvert() {
  CreateMutexW(nullptr, FALSE, okavix::plateforme::versUtf16(okavix::config::kMarqueurProgrammeOuvert).c_str());
}

}  // namespace

int main() {
  // DLLs are never looked for in the current folder.
  SetDllDirectoryW(L"");
  signalerProgrammeOuvert();
  // Created first and shared with every command for the life of the process.
  okavix::WifiRuntime wifi(okavix::chercherDansLeMagasin);
  okavix::ContexteCommande contexte{wifi};

  auto fenetre = okavix::fenetre::webview2::FenetreWebView2::creer(
      [&contexte](std::string_view nom, const nlohmann::json& arguments, okavix::Repondre repondre) {
        okavix::appelerCommande(nom, arguments, contexte, repondre);
      });
  if (!fenetre) return echecDemarrage(fenetre.erreur());
  if (auto fin = fenetre.valeur()->executer(); !fin) return echecDemarrage(fin.erreur());
  return 0;
}
