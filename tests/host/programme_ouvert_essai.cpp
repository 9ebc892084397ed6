// A stand-in for a running okavix.exe in the setup tests (the real one cannot run under Wine,
// which has no WebView2 runtime): holds the program's named mutex, prints "ouvert" once it does,
// and lets it go when its standard input closes (or after 5 minutes at most).
// With --sans-marqueur it takes no mutex: a version from before the marker, copied in place of
// okavix.exe, which only its own running file gives away.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "config_build.hpp"

namespace {

DWORD WINAPI lireJusquALaFin(LPVOID fin) {
  char tampon[256];
  DWORD lus = 0;
  HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(entree, tampon, sizeof tampon, &lus, nullptr) && lus > 0) {
  }
  SetEvent(static_cast<HANDLE>(fin));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sansMarqueur = argc == 2 && std::string_view(argv[1]) == "--sans-marqueur";
  const std::string_view nom = okavix::config::kMarqueurProgrammeOuvert;
  const std::wstring large(nom.begin(), nom.end());  // ASCII: the application identifier
  HANDLE marqueur = sansMarqueur ? nullptr : CreateMutexW(nullptr, FALSE, large.c_str());
  if (!sansMarqueur && marqueur == nullptr) return 1;
  HANDLE fin = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CreateThread(nullptr, 0, lireJusquALaFin, fin, 0, nullptr);
  std::printf("ouvert\n");
  std::fflush(stdout);
  WaitForSingleObject(fin, 5 * 60 * 1000);
  if (marqueur != nullptr) CloseHandle(marqueur);
  return 0;
}
