/*
 * Loads the WebView2 loader DLL from the running program's folder by its full path and looks up
 * its two exported functions. The module handle and both function pointers are kept in a move-only
 * ChargeurWebView2, which frees the module when it is destroyed. versionRuntime and
 * creerEnvironnement call through those pointers. Failures come back as text built from the
 * Windows error or the HRESULT.
 */
#include "fenetre_windows/chargeur_webview2.hpp"

#include <cstdio>
#include <utility>

#include "platform/texte_windows.hpp"

namespace okavix::fenetre::webview2 {

namespace {

/** The folder of the running program, from the system (not from the command line). */
std::wstring dossierDuProgramme() {
  std::wstring chemin(MAX_PATH, L'\0');
  for (;;) {
    // When the path does not fit, the returned length equals the buffer size, so the loop doubles
    // the buffer (260, then 520…) until the length is smaller.
    const DWORD n = GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size()));
    if (n == 0) return {};
    if (n < chemin.size()) {
      chemin.resize(n);
      break;
    }
    chemin.resize(chemin.size() * 2);
  }
  const auto barre = chemin.find_last_of(L"\\/");
  // The trailing separator is kept, so the DLL name can be appended directly.
  return barre == std::wstring::npos ? std::wstring() : chemin.substr(0, barre + 1);
}

template <typename Fonction>
Fonction fonction(HMODULE module, const char* nom) {
  // The loader exports plain C functions; their addresses come back untyped.
  return reinterpret_cast<Fonction>(reinterpret_cast<void*>(GetProcAddress(module, nom)));
}

}  // namespace

std::string texteHresult(HRESULT code) {
  char numero[16];
  // Eight upper-case hex digits, so the code 5 prints as "0x00000005".
  std::snprintf(numero, sizeof numero, "0x%08lX", static_cast<unsigned long>(code));
  const std::string texte = plateforme::texteErreurWindows(static_cast<DWORD>(code));
  return texte.empty() ? std::string(numero) : std::string(numero) + " (" + texte + ")";
}

Resultat<ChargeurWebView2> ChargeurWebView2::charger() {
  const std::wstring dossier = dossierDuProgramme();
  if (dossier.empty()) return erreur("dossier du programme introuvable : " + plateforme::texteErreurWindows(GetLastError()));
  const std::wstring chemin = dossier + std::wstring(kNomChargeur);
  // Its own dependencies are looked for beside it and in the system folder, never in the current
  // folder.
  HMODULE module = LoadLibraryExW(chemin.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return erreur(plateforme::versUtf8(kNomChargeur) + " ne peut pas être chargé depuis le dossier du programme : " +
                  plateforme::texteErreurWindows(GetLastError()));
  }
  auto creer = fonction<FonctionCreer>(module, "CreateCoreWebView2EnvironmentWithOptions");
  auto version = fonction<FonctionVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
  // Both exports are required; otherwise the module is freed before returning, so no handle is
  // left open.
  if (creer == nullptr || version == nullptr) {
    FreeLibrary(module);
    return erreur(plateforme::versUtf8(kNomChargeur) + " n'est pas le chargeur WebView2 attendu");
  }
  return ChargeurWebView2(module, creer, version);
}

ChargeurWebView2::ChargeurWebView2(ChargeurWebView2&& autre) noexcept
    : module_(std::exchange(autre.module_, nullptr)), creer_(autre.creer_), version_(autre.version_) {}

ChargeurWebView2::~ChargeurWebView2() {
  if (module_ != nullptr) FreeLibrary(module_);
}

Resultat<std::string> ChargeurWebView2::versionRuntime() const {
  LPWSTR version = nullptr;
  // The null folder asks the loader to look for an installed runtime.
  const HRESULT code = version_(nullptr, &version);
  if (FAILED(code) || version == nullptr) {
    // The loader's string is freed with CoTaskMemFree on both the failure and the success path.
    if (version != nullptr) CoTaskMemFree(version);
    return erreur("runtime Microsoft Edge WebView2 introuvable" +
                  (FAILED(code) ? " : " + texteHresult(code) : std::string()));
  }
  std::string texte = plateforme::versUtf8(version);
  CoTaskMemFree(version);
  return texte;
}

HRESULT ChargeurWebView2::creerEnvironnement(
    const std::wstring& dossierDonnees, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* gestionnaire) const {
  // Null browser folder and null options: the installed runtime with default options, reported
  // later to the handler.
  return creer_(nullptr, dossierDonnees.c_str(), nullptr, gestionnaire);
}

}  // namespace okavix::fenetre::webview2
