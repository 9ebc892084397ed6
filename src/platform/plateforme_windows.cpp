// The platform layer on Windows: wide-character (UTF-16) system calls everywhere, so user folders
// and file names outside the ANSI code page keep their characters.
#include "platform/plateforme.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <bcrypt.h>
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "platform/shell_windows.hpp"
#include "platform/texte_windows.hpp"

namespace okavix::plateforme {

namespace {

std::optional<std::filesystem::path> variable(const wchar_t* nom) {
  const DWORD taille = GetEnvironmentVariableW(nom, nullptr, 0);
  if (taille <= 1) return std::nullopt;  // unset, or empty (the size counts the final zero)
  std::wstring valeur(taille, L'\0');
  const DWORD lus = GetEnvironmentVariableW(nom, valeur.data(), taille);
  if (lus == 0 || lus >= taille) return std::nullopt;
  valeur.resize(lus);
  return std::filesystem::path(valeur);
}

/**
 * One argument quoted for CreateProcess's command line so that the C runtime's parser gives it
 * back unchanged: backslashes are doubled only before a quote. cmd.exe never reads this line.
 */
std::wstring argumentCite(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring r = L"\"";
  std::size_t barres = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++barres;
      continue;
    }
    if (c == L'"') r.append(barres * 2 + 1, L'\\');
    else r.append(barres, L'\\');
    barres = 0;
    r += c;
  }
  r.append(barres * 2, L'\\');
  r += L'"';
  return r;
}

std::wstring ligneDeCommande(const std::vector<std::string>& argv) {
  std::wstring ligne;
  for (const auto& a : argv) {
    if (!ligne.empty()) ligne += L' ';
    ligne += argumentCite(versUtf16(a));
  }
  return ligne;
}

struct Poignee {
  HANDLE h = nullptr;
  Poignee() = default;
  explicit Poignee(HANDLE valeur) : h(valeur) {}
  Poignee(const Poignee&) = delete;
  Poignee& operator=(const Poignee&) = delete;
  ~Poignee() { fermer(); }
  void fermer() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

/**
 * Starts argv; only the handles listed are inherited (never the listening socket of the
 * collaboration server nor any other open handle). The process information on success.
 */
std::optional<std::string> demarrer(const std::vector<std::string>& argv, DWORD drapeaux, HANDLE entree, HANDLE sortie,
                                    HANDLE erreurs, PROCESS_INFORMATION& processus) {
  if (argv.empty()) return std::string("programme absent");
  std::vector<HANDLE> herites;
  for (HANDLE h : {entree, sortie, erreurs}) {
    if (h != nullptr && std::find(herites.begin(), herites.end(), h) == herites.end()) herites.push_back(h);
  }
  STARTUPINFOEXW demarrage{};
  demarrage.StartupInfo.cb = sizeof demarrage;
  std::unique_ptr<char[]> attributs;
  if (!herites.empty()) {
    SIZE_T taille = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &taille);
    attributs = std::make_unique<char[]>(taille);
    demarrage.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributs.get());
    if (!InitializeProcThreadAttributeList(demarrage.lpAttributeList, 1, 0, &taille)) return texteErreurWindows(GetLastError());
    UpdateProcThreadAttribute(demarrage.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, herites.data(),
                              herites.size() * sizeof(HANDLE), nullptr, nullptr);
    demarrage.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    demarrage.StartupInfo.hStdInput = entree;
    demarrage.StartupInfo.hStdOutput = sortie;
    demarrage.StartupInfo.hStdError = erreurs;
    drapeaux |= EXTENDED_STARTUPINFO_PRESENT;
  }
  std::wstring ligne = ligneDeCommande(argv);
  const BOOL ok = CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, herites.empty() ? FALSE : TRUE,
                                 drapeaux | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &demarrage.StartupInfo,
                                 &processus);
  const DWORD cause = GetLastError();
  if (demarrage.lpAttributeList != nullptr) DeleteProcThreadAttributeList(demarrage.lpAttributeList);
  if (!ok) return texteErreurWindows(cause);
  return std::nullopt;
}

std::intptr_t executerParLeSysteme(const DemandeShell& d) {
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, d.verbe.c_str(), d.cible.c_str(),
                                                 d.parametres ? d.parametres->c_str() : nullptr, nullptr,
                                                 SW_SHOWNORMAL));
}

ExecutionShell& executionShell() {
  static ExecutionShell execution = executerParLeSysteme;
  return execution;
}

/** Reads a pipe to its end into texte. */
void lireJusquauBout(HANDLE tuyau, std::string& texte) {
  char tampon[65536];
  DWORD lus = 0;
  while (ReadFile(tuyau, tampon, sizeof tampon, &lus, nullptr) && lus > 0) texte.append(tampon, lus);
}

}  // namespace

std::string texteErreurSysteme(int code) { return std::strerror(code); }

std::optional<std::filesystem::path> dossierUtilisateur() { return variable(L"USERPROFILE"); }

std::optional<std::filesystem::path> dossierDonneesLocales() { return variable(L"LOCALAPPDATA"); }

std::optional<std::filesystem::path> dossierCache() { return dossierDonneesLocales(); }

std::filesystem::path dossierTemporaire() {
  wchar_t tampon[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 2, tampon);
  if (n == 0 || n > MAX_PATH + 1) return std::filesystem::path(L"C:\\Windows\\Temp");
  return std::filesystem::path(std::wstring(tampon, n));
}

std::optional<std::string> lancerDetache(const std::vector<std::string>& argv) {
  PROCESS_INFORMATION processus{};
  // No console window, no inherited handle: it outlives us on its own.
  if (auto cause = demarrer(argv, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, nullptr, processus)) {
    return cause;
  }
  CloseHandle(processus.hThread);
  CloseHandle(processus.hProcess);
  return std::nullopt;
}

std::optional<std::string> ouvrirAvecProgrammeAssocie(const std::string& cheminOuAdresse) {
  // The shell's execute call takes the target as one argument: "&", "|", "^" or "%" in it are
  // never read by a command interpreter.
  const auto code = executionShell()(DemandeShell{L"open", versUtf16(cheminOuAdresse), std::nullopt});
  if (code <= 32) return texteErreurWindows(static_cast<DWORD>(code));
  return std::nullopt;
}

ExecutionShell remplacerExecutionShell(ExecutionShell remplacante) {
  ExecutionShell precedente = std::move(executionShell());
  executionShell() = remplacante ? std::move(remplacante) : ExecutionShell(executerParLeSysteme);
  return precedente;
}

ResultatProgramme executerEtCapturer(const std::vector<std::string>& argv) {
  ResultatProgramme resultat;
  SECURITY_ATTRIBUTES heritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Poignee sortieLue, sortieEcrite, erreursLues, erreursEcrites;
  if (!CreatePipe(&sortieLue.h, &sortieEcrite.h, &heritable, 0) ||
      !CreatePipe(&erreursLues.h, &erreursEcrites.h, &heritable, 0)) {
    resultat.erreurLancement = texteErreurWindows(GetLastError());
    return resultat;
  }
  // Our ends stay ours.
  SetHandleInformation(sortieLue.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(erreursLues.h, HANDLE_FLAG_INHERIT, 0);
  Poignee nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &heritable, OPEN_EXISTING, 0, nullptr));
  PROCESS_INFORMATION processus{};
  if (auto cause = demarrer(argv, CREATE_NO_WINDOW, nul.h, sortieEcrite.h, erreursEcrites.h, processus)) {
    resultat.erreurLancement = *cause;
    return resultat;
  }
  Poignee fil(processus.hThread), programme(processus.hProcess);
  sortieEcrite.fermer();
  erreursEcrites.fermer();
  // Both streams are read together, so a program filling one never blocks on the other.
  std::thread lecteurErreurs(lireJusquauBout, erreursLues.h, std::ref(resultat.erreurs));
  lireJusquauBout(sortieLue.h, resultat.sortie);
  lecteurErreurs.join();
  WaitForSingleObject(programme.h, INFINITE);
  DWORD code = 0;
  resultat.codeSortie = GetExitCodeProcess(programme.h, &code) ? static_cast<int>(code) : -1;
  return resultat;
}

std::string programmeDuSysteme(std::string_view nom) {
  wchar_t dossier[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryW(dossier, MAX_PATH + 1);
  const std::wstring systeme = (n == 0 || n > MAX_PATH) ? std::wstring(L"C:\\Windows\\System32") : std::wstring(dossier, n);
  return versUtf8(systeme) + "\\" + std::string(nom) + ".exe";
}

std::optional<std::string> lancerInstalleur(const std::filesystem::path& chemin) {
  return lancerDetache({cheminEnUtf8(std::filesystem::absolute(chemin))});
}

bool octetsAleatoires(unsigned char* octets, std::size_t n) {
  while (n > 0) {
    const ULONG morceau = static_cast<ULONG>(std::min<std::size_t>(n, 1u << 20));
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, octets, morceau, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
    octets += morceau;
    n -= morceau;
  }
  return true;
}

char32_t minusculeUnicode(char32_t c) {
  // The system's invariant case tables, on UTF-16 (a surrogate pair above U+FFFF).
  wchar_t source[2];
  int longueur = 1;
  if (c >= 0x10000 && c <= 0x10FFFF) {
    source[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    source[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    longueur = 2;
  } else if (c < 0xD800 || (c > 0xDFFF && c < 0x10000)) {
    source[0] = static_cast<wchar_t>(c);
  } else {
    return c;
  }
  wchar_t cible[2];
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, source, longueur, cible, 2, nullptr, nullptr, 0);
  if (n == 1 && longueur == 1) return static_cast<char32_t>(cible[0]);
  if (n == 2 && longueur == 2 && cible[0] >= 0xD800 && cible[0] <= 0xDBFF) {
    return 0x10000 + ((static_cast<char32_t>(cible[0]) - 0xD800) << 10) + (static_cast<char32_t>(cible[1]) - 0xDC00);
  }
  return c;
}

bool ecrireFichierPrive(const std::filesystem::path& chemin, std::string_view contenu) {
  // Owner-only: a protected access list granting everything to the file's owner and nothing to anyone
  // else (the folder's inherited rights do not apply).
  PSECURITY_DESCRIPTOR descripteur = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &descripteur,
                                                            nullptr)) {
    return false;
  }
  SECURITY_ATTRIBUTES securite{sizeof(SECURITY_ATTRIBUTES), descripteur, FALSE};
  static std::atomic<unsigned> compteur{0};
  std::filesystem::path temporaire = chemin;
  temporaire += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(compteur.fetch_add(1));
  Poignee fichier(CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, &securite, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  LocalFree(descripteur);
  if (fichier.h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t ecrits = 0; ok && ecrits < contenu.size();) {
    DWORD n = 0;
    const DWORD morceau = static_cast<DWORD>(std::min<std::size_t>(contenu.size() - ecrits, 1u << 24));
    ok = WriteFile(fichier.h, contenu.data() + ecrits, morceau, &n, nullptr) && n > 0;
    ecrits += n;
  }
  fichier.fermer();
  // The C runtime's rename refuses an existing target: the move replaces it in one step.
  if (ok) ok = MoveFileExW(temporaire.c_str(), chemin.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) DeleteFileW(temporaire.c_str());
  return ok;
}

// The process heap maps large blocks on their own and gives them back when freed.
void rendreGrandsBlocsAuSysteme() {}

}  // namespace okavix::plateforme
