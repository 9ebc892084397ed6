// A stand-in curl.exe for the Windows update tests (no curl for Windows among Debian's packages):
// appends its arguments, as a JSON array of UTF-8 texts, to OKAVIX_CURL_DOSSIER\appels.jsonl, then
// answers the address (its last argument) in one of two ways.
// From files: the files in OKAVIX_CURL_DOSSIER\servi, named by the address's last segment;
//   with "-o FILE": copies that file there (exit 0), or exits 22 as curl --fail does;
//   without: prints the file, a line feed and 200 (the manifest fetch), or "absent" and 404.
// Over HTTPS, when OKAVIX_CURL_PORT is set: the request goes to that port on 127.0.0.1 (the update
// host's name kept in the Host header, as curl --connect-to does) with the user agent and headers
// it was given, redirects followed; the server's certificate must be the one whose SHA-256 is
// OKAVIX_CURL_CERTIFICAT (exit 60 otherwise). Its answer is written as above, --fail refusing
// statuses from 400 (exit 22), a failed connection exiting 7.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <winhttp.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/empreinte_sha256.hpp"

namespace fs = std::filesystem;

namespace {

struct Reponse {
  DWORD status = 0;
  std::string corps;
};

/** The value after `option` among the arguments, if given. */
std::optional<std::wstring> valeur(const std::vector<std::wstring>& argv, const wchar_t* option) {
  for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] == option) return argv[i + 1];
  }
  return std::nullopt;
}

/** curl's exit code on failure; the answer otherwise. */
int demanderHttps(const std::vector<std::wstring>& argv, const std::wstring& adresse, INTERNET_PORT port,
                  const std::string& certificatAttendu, Reponse& reponse) {
  const std::wstring prefixe = L"https://";
  if (adresse.rfind(prefixe, 0) != 0) return 1;
  const std::size_t barre = adresse.find(L'/', prefixe.size());
  const std::wstring hote = adresse.substr(prefixe.size(), barre - prefixe.size());
  const std::wstring chemin = barre == std::wstring::npos ? L"/" : adresse.substr(barre);

  const std::wstring agent = valeur(argv, L"--user-agent").value_or(L"curl");
  HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connexion = session ? WinHttpConnect(session, L"127.0.0.1", port, 0) : nullptr;
  HINTERNET requete = connexion ? WinHttpOpenRequest(connexion, L"GET", chemin.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)
                                : nullptr;
  if (requete == nullptr) return 7;
  // The certificate is checked below against the one made for the test, not against a store.
  DWORD drapeaux = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
  WinHttpSetOption(requete, WINHTTP_OPTION_SECURITY_FLAGS, &drapeaux, sizeof drapeaux);
  const std::wstring entete = L"Host: " + hote;
  WinHttpAddRequestHeaders(requete, entete.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
  for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] == L"-H") WinHttpAddRequestHeaders(requete, argv[i + 1].c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  }
  if (!WinHttpSendRequest(requete, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(requete, nullptr)) {
    std::fprintf(stderr, "curl: (7) Failed to connect to %ls port 443: %lu\n", hote.c_str(), GetLastError());
    return 7;
  }
  PCCERT_CONTEXT certificat = nullptr;
  DWORD taille = sizeof certificat;
  if (!WinHttpQueryOption(requete, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificat, &taille) || certificat == nullptr ||
      okavix::plateforme::empreinteSha256(
          std::string_view(reinterpret_cast<const char*>(certificat->pbCertEncoded), certificat->cbCertEncoded)) != certificatAttendu) {
    std::fprintf(stderr, "curl: (60) SSL certificate problem: not the expected certificate\n");
    return 60;
  }
  CertFreeCertificateContext(certificat);
  taille = sizeof reponse.status;
  WinHttpQueryHeaders(requete, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                      &reponse.status, &taille, WINHTTP_NO_HEADER_INDEX);
  char tampon[65536];
  DWORD lus = 0;
  while (WinHttpReadData(requete, tampon, sizeof tampon, &lus) && lus > 0) reponse.corps.append(tampon, lus);
  WinHttpCloseHandle(requete);
  WinHttpCloseHandle(connexion);
  WinHttpCloseHandle(session);
  return 0;
}

}  // namespace

int main() {
  int nombre = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &nombre);
  if (arguments == nullptr || nombre < 2) return 2;
  std::vector<std::wstring> argv(arguments + 1, arguments + nombre);
  LocalFree(arguments);

  const wchar_t* dossierVariable = _wgetenv(L"OKAVIX_CURL_DOSSIER");
  if (dossierVariable == nullptr) return 2;
  const fs::path dossier(dossierVariable);
  nlohmann::json appel = nlohmann::json::array();
  for (const auto& a : argv) {
    const auto u8 = fs::path(a).u8string();
    appel.push_back(std::string(u8.begin(), u8.end()));
  }
  std::ofstream(dossier / "appels.jsonl", std::ios::app | std::ios::binary) << appel.dump() << '\n';

  const std::wstring& adresse = argv.back();
  const auto sortie = valeur(argv, L"-o");
  Reponse reponse;
  if (const wchar_t* port = _wgetenv(L"OKAVIX_CURL_PORT")) {
    const wchar_t* certificat = _wgetenv(L"OKAVIX_CURL_CERTIFICAT");
    const auto hex = certificat ? fs::path(certificat).string() : std::string();
    if (int code = demanderHttps(argv, adresse, static_cast<INTERNET_PORT>(_wtoi(port)), hex, reponse); code != 0) return code;
  } else {
    std::ifstream source(dossier / "servi" / adresse.substr(adresse.rfind(L'/') + 1), std::ios::binary);
    std::ostringstream contenu;
    if (source) contenu << source.rdbuf();
    reponse = source ? Reponse{200, contenu.str()} : Reponse{404, "absent"};
  }
  if (sortie) {
    if (reponse.status >= 400) {
      std::fprintf(stderr, "curl: (22) The requested URL returned error: %lu\n", reponse.status);
      return 22;
    }
    std::ofstream(fs::path(*sortie), std::ios::binary) << reponse.corps;
    return 0;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // as curl: the bytes as they came
  std::fwrite(reponse.corps.data(), 1, reponse.corps.size(), stdout);
  std::printf("\n%lu", reponse.status);
  return 0;
}
