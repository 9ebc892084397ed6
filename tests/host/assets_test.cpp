#include "assets/magasin_assets.hpp"

#include <gtest/gtest.h>

using namespace okavix::assets;

TEST(MagasinAssets, RechercheEtRepli) {
  struct Cas {
    const char* chemin;
    const char* cleTrouvee;
    const char* type;
  };
  const Cas cas[] = {
      {"/index.html", "/index.html", "text/html"},
      {"index.html", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/rejoindre-equipe", "/index.html", "text/html"},
      {"/icones/aide.svg", "/icones/aide.svg", "image/svg+xml"},
      {"icones/aide.svg", "/icones/aide.svg", "image/svg+xml"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/icon-192.png", "/icon-192.png", "image/png"},
      {"/OKAVIX_GATE_PASS.json", "/OKAVIX_GATE_PASS.json", "application/json"},
      {"/icones/AIDE.svg", "/index.html", "text/html"},
  };
  for (const auto& c : cas) {
    auto a = chercher(c.chemin);
    ASSERT_TRUE(a) << c.chemin;
    EXPECT_EQ(a->cle, c.cleTrouvee) << c.chemin;
    EXPECT_EQ(a->typeContenu, c.type) << c.chemin;
    EXPECT_FALSE(a->octets.empty()) << c.chemin;
  }
}

TEST(MagasinAssets, ContenusIdentiquesEtTotaux) {
  auto a = lireExact("/favicon.svg");
  auto b = lireExact("/medias/logos/favicon.svg");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_FALSE(lireExact("/absent.txt"));
  auto page = lireExact("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("<div id=\"root\"></div>"), std::string::npos);
  const Totaux t = totaux();
  EXPECT_GT(t.entrees, 60u);
  EXPECT_LT(t.octetsStockes, t.octetsBruts);
}

TEST(MagasinAssets, TypesParExtension) {
  EXPECT_EQ(typeContenu("/a/b.js"), "text/javascript");
  EXPECT_EQ(typeContenu("/a.css"), "text/css");
  EXPECT_EQ(typeContenu("/a.json"), "application/json");
  EXPECT_EQ(typeContenu("/a.woff2"), "application/octet-stream");
}
