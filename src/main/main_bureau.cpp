// The desktop program: one window showing the embedded front end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config_build.hpp"
#include "fenetre/fenetre_principale.hpp"
#include "main/commandes.hpp"
#include "main/magasin_pour_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace {

okavix::fenetre::OptionsFenetre optionsDeConstruction([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  okavix::fenetre::OptionsFenetre options;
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
  // Driven test runs print to this file (GTK writes the print operation's pages), without a dialog.
  if (const char* fichier = std::getenv("OKAVIX_IMPRESSION_FICHIER"); fichier != nullptr) options.fichierImpression = fichier;
#endif
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Created first and shared with every command for the life of the process.
  okavix::WifiRuntime wifi(okavix::chercherDansLeMagasin);
#ifdef OKAVIX_AUTOMATION
  // Driven test runs keep the collaboration server on one address (127.0.0.1) instead of every
  // interface; release builds read nothing.
  if (const char* ecoute = std::getenv("OKAVIX_ECOUTE_WIFI"); ecoute != nullptr && *ecoute != '\0') {
    wifi.options.adresseEcoute = ecoute;
    wifi.options.chercherAdresseReseau = false;
  }
#endif
  okavix::ContexteCommande contexte{wifi};

  auto fenetre = okavix::fenetre::FenetrePrincipale::creer(
      optionsDeConstruction(argc, argv),
      [&contexte](std::string_view nom, const nlohmann::json& arguments, okavix::Repondre repondre) {
        okavix::appelerCommande(nom, arguments, contexte, repondre);
      });
  if (!fenetre) {
    std::fprintf(stderr, "Erreur au démarrage de l'application %s : %s\n", std::string(okavix::config::kAuteur).c_str(),
                 fenetre.erreur().c_str());
    return 1;
  }
  contexte.imprimerPdf = [f = fenetre.valeur().get()](std::string_view titre,
                                                       std::string_view octets) -> okavix::Resultat<std::string> {
    auto issue = f->imprimerPdf(titre, octets);
    if (!issue) return okavix::erreur(issue.erreur());
    return std::string(issue.valeur() == okavix::fenetre::IssueImpression::Envoyee ? "envoyee" : "annulee");
  };
  fenetre.valeur()->executer();
  return 0;
}
