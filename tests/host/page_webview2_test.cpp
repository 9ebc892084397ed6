// The Windows window's plain parts, without WebView2: what a request of the page is answered,
// how a bridge message reaches the command table and comes back, and which addresses the view
// may show. Built into the host tests on both systems (under Wine for Windows).
#include "fenetre_windows/page_webview2.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "assets/magasin_assets.hpp"
#include "config_build.hpp"
#include "main/commandes.hpp"
#include "wifi/wifi_runtime.hpp"

using namespace okavix::fenetre;
using namespace okavix::fenetre::webview2;
using json = nlohmann::json;

namespace {

const std::string kPage = origineEnTexte();

std::string politique() { return "Content-Security-Policy: " + std::string(okavix::config::kPolitiqueSecurite); }

/** The answer messages sent to the page, from whatever thread. */
class Boite {
 public:
  EnvoyerReponse envoyer() {
    return [this](std::string message) {
      std::lock_guard verrou(mutex_);
      messages_.push_back(json::parse(message));
      signal_.notify_all();
    };
  }
  /** Waits (bounded) for n messages. */
  std::vector<json> attendre(std::size_t n) {
    std::unique_lock verrou(mutex_);
    signal_.wait_for(verrou, std::chrono::seconds(20), [&] { return messages_.size() >= n; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  std::vector<json> messages_;
};

}  // namespace

TEST(PageWebView2, OrigineDeLApplication) {
  EXPECT_EQ(kPage, "https://" + std::string(okavix::config::kSchemaCoquille) + ".localhost");
  EXPECT_EQ(adresseEntree(), kPage + "/index.html");
  EXPECT_EQ(filtreRequetes(), kPage + "/*");
}

TEST(PageWebView2, CheminDesRequetes) {
  struct Cas {
    std::string adresse;
    std::optional<std::string> chemin;
  };
  const Cas cas[] = {
      {kPage + "/index.html", "/index.html"},
      {kPage, "/"},
      {kPage + "?x=1", "/"},
      {kPage + "/assets/app.js?v=2#haut", "/assets/app.js"},
      {kPage + "/icones/a%C3%A9%20b.svg", "/icones/a\xC3\xA9 b.svg"},
      {kPage + "/cent%", "/cent%"},  // a lone "%" stays
      {kPage + ":443/index.html", "/index.html"},
      {kPage + ":8443/index.html", std::nullopt},
      {"http://" + std::string(okavix::config::kSchemaCoquille) + ".localhost/index.html", std::nullopt},
      {"https://exemple.com/index.html", std::nullopt},
      {"https://user@" + std::string(okavix::config::kSchemaCoquille) + ".localhost/", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(cheminDeRequete(c.adresse), c.chemin) << c.adresse;
}

TEST(PageWebView2, ReponsesDuMagasin) {
  const std::string entree = *okavix::assets::lireExact("/index.html");
  struct Cas {
    std::string adresse;
    int statut;
    std::string entetes;
    std::optional<std::string> octets;  // nothing: not checked here
  };
  const Cas cas[] = {
      {kPage + "/index.html", 200, "Content-Type: text/html\r\n" + politique(), entree},
      {kPage + "/", 200, "Content-Type: text/html\r\n" + politique(), entree},
      // Not a file of the store: the entry page, reported as HTML with the policy.
      {kPage + "/rejoindre-equipe?invite=123456", 200, "Content-Type: text/html\r\n" + politique(), entree},
      {kPage + "/aide", 200, "Content-Type: text/html\r\n" + politique(), okavix::assets::lireExact("/aide/index.html")},
      {kPage + "/assets/app.js", 200, "Content-Type: text/javascript", okavix::assets::lireExact("/assets/app.js")},
      {kPage + "/assets/app.css", 200, "Content-Type: text/css", std::nullopt},
      {kPage + "/favicon.svg", 200, "Content-Type: image/svg+xml", okavix::assets::lireExact("/medias/logos/favicon.svg")},
      {kPage + "/favicon.ico", 200, "Content-Type: image/vnd.microsoft.icon", std::nullopt},
      {kPage + "/OKAVIX_GATE_PASS.json", 200, "Content-Type: application/json", std::nullopt},
      {"https://exemple.com/index.html", 403, "", ""},
  };
  for (const auto& c : cas) {
    const ReponseAsset r = repondreRequete(c.adresse);
    EXPECT_EQ(r.statut, c.statut) << c.adresse;
    EXPECT_EQ(r.entetes, c.entetes) << c.adresse;
    if (c.octets) {
      EXPECT_EQ(r.octets, *c.octets) << c.adresse;
    }
  }
}

TEST(PageWebView2, LectureDesMessages) {
  struct Cas {
    const char* texte;
    std::optional<json> id;
    std::string nom;
    json arguments;
  };
  const Cas cas[] = {
      {R"({"id":7,"cmd":"etat_serveur_wifi","args":{}})", json(7), "etat_serveur_wifi", json::object()},
      {R"({"id":1,"cmd":"ouvrir_url_externe","args":{"url":"https://wa.me/1"}})", json(1), "ouvrir_url_externe",
       {{"url", "https://wa.me/1"}}},
      {R"({"id":2,"cmd":"etat_serveur_wifi"})", json(2), "etat_serveur_wifi", json::object()},
      {R"({"id":3,"cmd":42,"args":{}})", json(3), "", json::object()},  // malformed: refused as unknown
      {R"({"id":4})", json(4), "", json::object()},
      {R"({"id":5,"cmd":"x","args":[1]})", json(5), "x", json::array({1})},  // the command table checks the arguments
      {R"({"id":-1,"cmd":"etat_serveur_wifi"})", std::nullopt, "etat_serveur_wifi", json::object()},
      {R"({"id":"8","cmd":"etat_serveur_wifi"})", std::nullopt, "etat_serveur_wifi", json::object()},
      {R"({"cmd":"etat_serveur_wifi"})", std::nullopt, "etat_serveur_wifi", json::object()},
      {R"([1,2])", std::nullopt, "", json::object()},
      {"pas du json", std::nullopt, "", json::object()},
      {"", std::nullopt, "", json::object()},
  };
  for (const auto& c : cas) {
    const MessagePont m = lireMessage(c.texte);
    EXPECT_EQ(m.id, c.id) << c.texte;
    EXPECT_EQ(m.appel.nom, c.nom) << c.texte;
    EXPECT_EQ(m.appel.arguments, c.arguments) << c.texte;
  }
}

TEST(PageWebView2, MessagesDeReponse) {
  EXPECT_EQ(json::parse(messageReponse(3, std::optional<std::string>("{\"a\":1}"))),
            json({{"id", 3}, {"ok", true}, {"valeur", "{\"a\":1}"}}));
  EXPECT_EQ(json::parse(messageReponse(4, std::optional<std::string>())), json({{"id", 4}, {"ok", true}, {"valeur", nullptr}}));
  EXPECT_EQ(json::parse(messageReponse(5, okavix::erreur("Caractère base64 invalide"))),
            json({{"id", 5}, {"ok", false}, {"erreur", "Caractère base64 invalide"}}));
  // A file name from the system that is not UTF-8 still makes a readable answer.
  EXPECT_EQ(json::parse(messageReponse(6, std::optional<std::string>("C:\\x\xE9.pdf")))["valeur"], "C:\\x\xEF\xBF\xBD.pdf");
}

// Through the real command table: the page's call, the command, the answer with the call's number.
TEST(PageWebView2, DuMessageALaReponse) {
  okavix::WifiRuntime wifi;
  okavix::ContexteCommande contexte{wifi};
  int appels = 0;
  const TraiterAppel traiter = [&](std::string_view nom, const json& arguments, std::function<void(ReponsePage)> repondre) {
    ++appels;
    okavix::appelerCommande(nom, arguments, contexte, repondre);
  };
  Boite boite;
  const std::string page = kPage + "/index.html";
  traiterMessage(page, R"({"id":1,"cmd":"etat_serveur_wifi","args":{}})", traiter, boite.envoyer());
  traiterMessage(page, R"({"id":2,"cmd":"Etat_serveur_wifi","args":{}})", traiter, boite.envoyer());
  traiterMessage(page, R"({"id":3,"cmd":"enregistrer_fichier_local","args":{"dossierApp":"x","nomFichier":"a.txt","contenuBase64":"QUJD","ouvrirApres":"true"}})",
                 traiter, boite.envoyer());
  traiterMessage(page, R"({"id":4,"args":{}})", traiter, boite.envoyer());
  traiterMessage(page, R"({"id":5,"cmd":"verifier_manifeste_maj_http","args":{"url":"https://exemple.com/"}})", traiter,
                 boite.envoyer());
  traiterMessage(page, R"({"cmd":"etat_serveur_wifi","args":{}})", traiter, boite.envoyer());  // no number: dropped
  traiterMessage(page, "}{", traiter, boite.envoyer());
  const auto messages = boite.attendre(5);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(appels, 5);  // a message without a number never reaches the table
  std::map<int, json> parNumero;
  for (const auto& m : messages) parNumero[m["id"].get<int>()] = m;
  EXPECT_TRUE(parNumero[1]["ok"].get<bool>());
  EXPECT_FALSE(json::parse(parNumero[1]["valeur"].get<std::string>())["actif"].get<bool>());
  EXPECT_EQ(parNumero[2], json({{"id", 2}, {"ok", false}, {"erreur", "Commande inconnue « Etat_serveur_wifi »."}}));
  EXPECT_EQ(parNumero[3]["erreur"],
            "Argument « ouvrirApres » invalide pour la commande « enregistrer_fichier_local » : un booléen est attendu.");
  EXPECT_EQ(parNumero[4], json({{"id", 4}, {"ok", false}, {"erreur", "Commande inconnue «  »."}}));
  // A task command answers from its worker thread, with its own number.
  EXPECT_EQ(parNumero[5], json({{"id", 5}, {"ok", false}, {"erreur", "Destination manifeste non autorisée (UNI-33)."}}));
}

TEST(PageWebView2, PageEtrangereRefusee) {
  int appels = 0;
  const TraiterAppel traiter = [&](std::string_view, const json&, std::function<void(ReponsePage)> repondre) {
    ++appels;
    repondre(std::optional<std::string>("secret"));
  };
  Boite boite;
  const std::string corps = R"({"id":9,"cmd":"etat_serveur_wifi","args":{}})";
  const std::vector<std::string> sources{"https://exemple.com/",
                                        "http://" + std::string(okavix::config::kSchemaCoquille) + ".localhost/",
                                        "about:blank", "data:text/html,<p>", ""};
  for (const auto& source : sources) {
    traiterMessage(source, corps, traiter, boite.envoyer());
  }
  const auto messages = boite.attendre(5);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(appels, 0);
  for (const auto& m : messages) EXPECT_EQ(m, json({{"id", 9}, {"ok", false}, {"erreur", std::string(kRefusAppel)}}));
}

TEST(PageWebView2, RegleDeNavigation) {
  struct Cas {
    std::string adresse;
    DemandeNavigation demande;
    DecisionNavigation decision;
  };
  using D = DemandeNavigation;
  using R = DecisionNavigation;
  const Cas cas[] = {
      {kPage + "/index.html", D::Chargement, R::Autoriser},
      {kPage + "/aide", D::LienSuivi, R::Autoriser},
      {"about:blank", D::Chargement, R::Autoriser},  // a print frame the page makes itself
      {"https://exemple.com/", D::Chargement, R::Refuser},
      {"https://wa.me/242?text=x", D::LienSuivi, R::OuvrirAuDehors},  // the link command's allow-list decides
      {"http://" + std::string(okavix::config::kSchemaCoquille) + ".localhost/index.html", D::Chargement, R::Refuser},
      {"okavix://app/index.html", D::Chargement, R::Refuser},  // the Linux window's origin is not this one
      {"file:///C:/Windows/win.ini", D::LienSuivi, R::Refuser},
      {"javascript:alert(1)", D::LienSuivi, R::Refuser},
      {kPage + "/index.html", D::NouvelleFenetre, R::OuvrirAuDehors},  // never a second window
      {"https://wa.me/242", D::NouvelleFenetre, R::OuvrirAuDehors},
      {"about:blank", D::NouvelleFenetre, R::Refuser},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(deciderNavigation(c.adresse, c.demande, originesApplication()), c.decision) << c.adresse;
  }
}
