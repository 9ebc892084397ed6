// The window's navigation guard and the bridge's origin rule, without a display.
#include "fenetre/origine_page.hpp"

#include <gtest/gtest.h>

using namespace okavix::fenetre;

namespace {

const OriginesAutorisees kPublication{{"okavix", "app", -1}, std::nullopt};
const OriginesAutorisees kDeveloppement{{"okavix", "app", -1}, Origine{"http", "127.0.0.1", 5173}};

}  // namespace

TEST(OriginePage, LectureDeLOrigine) {
  struct Cas {
    const char* adresse;
    std::optional<Origine> attendue;
  };
  const Cas cas[] = {
      {"okavix://app/index.html", Origine{"okavix", "app", -1}},
      {"OKAVIX://app/", Origine{"okavix", "app", -1}},
      {"okavix://app", Origine{"okavix", "app", -1}},
      {"okavix://app?x#y", Origine{"okavix", "app", -1}},
      {"http://127.0.0.1:5173/src/main.tsx", Origine{"http", "127.0.0.1", 5173}},
      {"http://127.0.0.1/", Origine{"http", "127.0.0.1", 80}},
      {"https://wa.me/242", Origine{"https", "wa.me", 443}},
      {"http://[::1]:8080/", Origine{"http", "[::1]", 8080}},
      {"http://127.0.0.1:5173@exemple.com/", std::nullopt},  // user information hides the real host
      {"okavix://app@exemple.com/", std::nullopt},
      {"http://exemple.com\\@127.0.0.1:5173/", std::nullopt},
      {"http://127.0.0.1:99999/", std::nullopt},
      {"http://127.0.0.1:51a/", std::nullopt},
      {"http:///chemin", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,<p>", std::nullopt},
      {"/index.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(origineDe(c.adresse), c.attendue) << c.adresse;
}

TEST(OriginePage, PagesQuiPeuventAppelerLHote) {
  struct Cas {
    const char* adresse;
    bool publication;
    bool developpement;
  };
  const Cas cas[] = {
      {"okavix://app/index.html", true, true},
      {"okavix://app/rejoindre-equipe?invite=123456", true, true},
      {"okavix://App/index.html", false, false},
      {"okavix://app.exemple.com/", false, false},
      {"okavix://autre/index.html", false, false},
      {"okavix://app:80/", false, false},
      {"http://127.0.0.1:5173/", false, true},
      {"http://127.0.0.1:5174/", false, false},
      {"http://localhost:5173/", false, false},
      {"https://127.0.0.1:5173/", false, false},
      {"http://127.0.0.1:47820/", false, false},  // the collaboration server serves the same page to others
      {"https://wa.me/242", false, false},
      {"blob:okavix://app/4f1c", false, false},
      {"about:blank", false, false},
      {"data:text/html,x", false, false},
      {"file:///tmp/page.html", false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(origineAutorisee(c.adresse, kPublication), c.publication) << c.adresse;
    EXPECT_EQ(origineAutorisee(c.adresse, kDeveloppement), c.developpement) << c.adresse;
  }
}

TEST(OriginePage, GardeDeNavigation) {
  using enum DemandeNavigation;
  using enum DecisionNavigation;
  struct Cas {
    const char* adresse;
    DemandeNavigation demande;
    DecisionNavigation attendue;
  };
  const Cas cas[] = {
      {"okavix://app/index.html", Chargement, Autoriser},
      {"okavix://app/aide", LienSuivi, Autoriser},
      {"about:blank", Chargement, Autoriser},  // frames made by the page (printing)
      {"blob:okavix://app/4f1c", Chargement, Autoriser},
      {"http://127.0.0.1:8000/", Chargement, Refuser},
      {"http://127.0.0.1:5173/", Chargement, Refuser},  // not a development build
      {"okavix://autre/", Chargement, Refuser},
      {"file:///etc/passwd", LienSuivi, Refuser},
      {"javascript:alert(1)", LienSuivi, Refuser},
      {"https://wa.me/242?text=x", LienSuivi, OuvrirAuDehors},
      {"https://exemple.com/", LienSuivi, OuvrirAuDehors},  // the opener's allow-list refuses it
      {"https://wa.me/242", Chargement, Refuser},            // not asked by the user
      {"https://www.okavix.app/", NouvelleFenetre, OuvrirAuDehors},
      {"okavix://app/index.html", NouvelleFenetre, Refuser},  // never a second window
      {"about:blank", NouvelleFenetre, Refuser},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(deciderNavigation(c.adresse, c.demande, kPublication), c.attendue) << c.adresse;
  }
  EXPECT_EQ(deciderNavigation("http://127.0.0.1:5173/", Chargement, kDeveloppement), Autoriser);
}
