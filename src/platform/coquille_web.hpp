// The web-view window shell: one window showing the embedded page, with the command bridge.
#pragma once

namespace okavix {
struct WifiRuntime;
}

namespace okavix::plateforme {

struct OptionsFenetre {
  bool automatisation = false;       // started by WebKitWebDriver (test builds only)
  bool serveurDeveloppement = false; // page from the Vite dev server instead of the asset store
};

/**
 * Creates the window "main" and runs the event loop until it closes. On a start-up failure,
 * prints "Erreur au démarrage de l'application OKAVIX" and the cause, and returns non-zero.
 */
int executerFenetre(WifiRuntime& wifi, const OptionsFenetre& options);

}  // namespace okavix::plateforme
