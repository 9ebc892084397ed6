// The desktop program: one window showing the embedded front end.
#include <cstdlib>
#include <cstring>

#include "platform/coquille_web.hpp"
#include "wifi/wifi_runtime.hpp"

int main(int argc, char** argv) {
  // Created first and shared with every command for the life of the process.
  okavix::WifiRuntime wifi;

  okavix::plateforme::OptionsFenetre options;
#ifdef OKAVIX_DEV_SERVER
  options.serveurDeveloppement = true;
#endif
#ifdef OKAVIX_AUTOMATION
  // WebKitWebDriver starts the program with its inspector address in the environment (older
  // drivers pass "--automation"); release builds read neither.
  options.automatisation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automatisation = true;
  }
#else
  (void)argc;
  (void)argv;
#endif
  return okavix::plateforme::executerFenetre(wifi, options);
}
