// A user at the setup program's windows, for the Wine tests where the update command starts the
// setup program as a user would see it (no silent mode):
//   clics-installeur.exe TITLE LOG
// Twice a second, for each dialog whose title holds TITLE: a message box has its text appended to
// LOG (one line, UTF-8) and is answered "Réessayer" when it offers it, else "OK"; a page of the
// wizard has its check boxes cleared (the finish page's "start the program") and its enabled
// "Suivant"/"Installer"/"Fermer" button pressed. Stops once the setup program's windows have all
// been gone for 10 seconds (after it saw one), or when its standard input closes (5 minutes at most).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kTexteMessage = 0xFFFF;  // the static text of a message box
constexpr int kBoutonSuivant = IDOK;   // the wizard's next button, and a message box's OK

struct Contexte {
  std::wstring titre;
  FILE* journal;
  bool vue = false;  // a window of the setup program seen in this round
};

std::wstring texte(HWND fenetre) {
  wchar_t tampon[4096];
  const int n = GetWindowTextW(fenetre, tampon, 4096);
  return std::wstring(tampon, n > 0 ? n : 0);
}

void noter(FILE* journal, std::wstring ligne) {
  for (auto& c : ligne) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, ligne.c_str(), static_cast<int>(ligne.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, ligne.c_str(), static_cast<int>(ligne.size()), utf8.data(), n, nullptr, nullptr);
  std::fprintf(journal, "%s\n", utf8.c_str());
  std::fflush(journal);
}

BOOL CALLBACK decocher(HWND enfant, LPARAM) {
  wchar_t classe[32];
  GetClassNameW(enfant, classe, 32);
  const LONG_PTR style = GetWindowLongPtrW(enfant, GWL_STYLE) & BS_TYPEMASK;
  if (lstrcmpiW(classe, L"Button") == 0 && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX)) {
    SendMessageW(enfant, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  return TRUE;
}

void appuyer(HWND dialogue, int bouton) {
  HWND controle = GetDlgItem(dialogue, bouton);
  if (controle != nullptr && IsWindowEnabled(controle)) {
    PostMessageW(dialogue, WM_COMMAND, MAKEWPARAM(bouton, BN_CLICKED), reinterpret_cast<LPARAM>(controle));
  }
}

BOOL CALLBACK repondre(HWND fenetre, LPARAM parametre) {
  auto& contexte = *reinterpret_cast<Contexte*>(parametre);
  wchar_t classe[32];
  GetClassNameW(fenetre, classe, 32);
  if (lstrcmpW(classe, L"#32770") != 0 || !IsWindowVisible(fenetre) || texte(fenetre).find(contexte.titre) == std::wstring::npos) {
    return TRUE;
  }
  contexte.vue = true;
  if (HWND message = GetDlgItem(fenetre, kTexteMessage)) {
    noter(contexte.journal, texte(message));
    appuyer(fenetre, GetDlgItem(fenetre, IDRETRY) != nullptr ? IDRETRY : IDOK);
  } else {
    EnumChildWindows(fenetre, decocher, 0);
    appuyer(fenetre, kBoutonSuivant);
  }
  return TRUE;
}

DWORD WINAPI lireJusquALaFin(LPVOID fin) {
  char tampon[256];
  DWORD lus = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), tampon, sizeof tampon, &lus, nullptr) && lus > 0) {
  }
  SetEvent(static_cast<HANDLE>(fin));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  FILE* journal = _wfopen(argv[2], L"ab");
  if (journal == nullptr) return 2;
  Contexte contexte{argv[1], journal};
  HANDLE fin = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CreateThread(nullptr, 0, lireJusquALaFin, fin, 0, nullptr);
  constexpr int kToursSansFenetre = 20;
  bool dejaVue = false;
  int sansFenetre = 0;
  for (int tour = 0; tour < 600 && sansFenetre < kToursSansFenetre && WaitForSingleObject(fin, 500) == WAIT_TIMEOUT; ++tour) {
    contexte.vue = false;
    EnumWindows(repondre, reinterpret_cast<LPARAM>(&contexte));
    dejaVue = dejaVue || contexte.vue;
    sansFenetre = dejaVue && !contexte.vue ? sansFenetre + 1 : 0;
  }
  std::fclose(journal);
  return 0;
}
