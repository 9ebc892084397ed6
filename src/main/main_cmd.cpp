// okavix-cmd: the command table without a window, one JSON call per input line.
//   in:  {"cmd": NAME, "args": {...}}
//   out: {"ok": VALUE} or {"err": TEXT}
// okavix-cmd --table prints the command table as JSON and exits.
// okavix-cmd --ecoute-wifi 127.0.0.1 keeps the collaboration server on that address.
#include <future>
#include <iostream>
#include <string>
#include <string_view>

#include "main/commandes.hpp"
#include "main/magasin_pour_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc == 2 && std::string_view(argv[1]) == "--table") {
    std::cout << okavix::decrireTable(okavix::tableDesCommandes()).dump() << '\n';
    return 0;
  }
  // --ecoute-wifi ADDRESS: the collaboration server listens there only (tests: 127.0.0.1), not on
  // every interface as the program does.
  const bool ecouteDonnee = argc == 3 && std::string_view(argv[1]) == "--ecoute-wifi";
  if (argc != 1 && !ecouteDonnee) {
    std::cerr << "usage: okavix-cmd [--table | --ecoute-wifi ADRESSE]\n";
    return 2;
  }
  // Lives as long as standard input stays open.
  okavix::WifiRuntime wifi(okavix::chercherDansLeMagasin);
  if (ecouteDonnee) {
    wifi.options.adresseEcoute = argv[2];
    wifi.options.chercherAdresseReseau = false;
  }
  okavix::ContexteCommande contexte{wifi};
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
    if (ligne.find_first_not_of(" \t\r") == std::string::npos) continue;
    nlohmann::json sortie;
    const auto appel = nlohmann::json::parse(ligne, nullptr, false);
    if (appel.is_discarded() || !appel.is_object() || !appel.contains("cmd") || !appel["cmd"].is_string()) {
      sortie["err"] = "Ligne invalide : un objet JSON {\"cmd\": …, \"args\": {…}} est attendu.";
    } else {
      std::promise<okavix::Reponse> promesse;
      auto futur = promesse.get_future();
      const nlohmann::json arguments = appel.value("args", nlohmann::json::object());
      okavix::appelerCommande(appel["cmd"].get<std::string>(), arguments, contexte,
                              [&promesse](okavix::Reponse r) { promesse.set_value(std::move(r)); });
      const okavix::Reponse reponse = futur.get();  // task commands are awaited here
      if (reponse) {
        sortie["ok"] = reponse.valeur() ? nlohmann::json(*reponse.valeur()) : nlohmann::json(nullptr);
      } else {
        sortie["err"] = reponse.erreur();
      }
    }
    std::cout << sortie.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
  }
  return 0;
}
