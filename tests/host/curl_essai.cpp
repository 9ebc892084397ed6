// A stand-in curl.exe for the Windows update tests (no curl for Windows among Debian's packages):
// appends its arguments, as a JSON array of UTF-8 texts, to OKAVIX_CURL_DOSSIER\appels.jsonl, then
// answers from the files in OKAVIX_CURL_DOSSIER\servi, named by the address's last segment.
//   with "-o FILE": copies that file there (exit 0), or exits 22 as curl --fail does;
//   without: prints the file, a line feed and 200 (the manifest fetch), or "absent" and 404.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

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
  const fs::path servi = dossier / "servi" / adresse.substr(adresse.rfind(L'/') + 1);
  std::ifstream source(servi, std::ios::binary);
  std::ostringstream contenu;
  if (source) contenu << source.rdbuf();
  for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] != L"-o") continue;
    if (!source) {
      std::fprintf(stderr, "curl: (22) The requested URL returned error: 404\n");
      return 22;
    }
    std::ofstream(fs::path(argv[i + 1]), std::ios::binary) << contenu.str();
    return 0;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // as curl: the bytes as they came
  const std::string corps = source ? contenu.str() : "absent";
  std::fwrite(corps.data(), 1, corps.size(), stdout);
  std::printf("\n%s", source ? "200" : "404");
  return 0;
}
