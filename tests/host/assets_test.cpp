// The asset store over the tests' fixture folder (tests/host/magasin_essai), packed at build time
// by the same tool as the front end: lookups, fallbacks, exact bytes, shared contents, and a
// perfect-hash table whose fixture keys are chosen to collide (the table's construction:
// empaquetage_test.cpp).
#include "assets/magasin_assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/donnees_assets.hpp"

namespace fs = std::filesystem;
using namespace okavix::assets;

namespace {

const fs::path kFixture = fs::path(OKAVIX_SOURCE_DIR) / "tests" / "host" / "magasin_essai";

// Two fixture keys that share a bucket and, with the first displacement, a slot as well.
constexpr std::string_view kCollisionA = "/collision/a.txt";
constexpr std::string_view kCollisionB = "/collision/gn.txt";

std::string lireFichier(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

std::size_t seau(std::string_view cle) {
  return donnees::hacher(0, cle.data(), cle.size()) % donnees::kNombreSeaux;
}

std::size_t caseDe(std::uint32_t graine, std::string_view cle) {
  return donnees::hacher(graine, cle.data(), cle.size()) % donnees::kNombreCases;
}

const donnees::Entree* entree(std::string_view cle) {
  for (std::size_t i = 0; i < donnees::kNombreEntrees; ++i) {
    if (std::string_view(donnees::kEntrees[i].cle, donnees::kEntrees[i].longueurCle) == cle) {
      return &donnees::kEntrees[i];
    }
  }
  return nullptr;
}

}  // namespace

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
      {"/aide", "/aide/index.html", "text/html"},
      {"/aide/", "/index.html", "text/html"},
      {"/rejoindre-equipe", "/index.html", "text/html"},
      {"/icones/aide.svg", "/icones/aide.svg", "image/svg+xml"},
      {"icones/aide.svg", "/icones/aide.svg", "image/svg+xml"},
      {"/icones/AIDE.svg", "/index.html", "text/html"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/icon-192.png", "/icon-192.png", "image/png"},
      {"/OKAVIX_GATE_PASS.json", "/OKAVIX_GATE_PASS.json", "application/json"},
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/app.css", "/assets/app.css", "text/css"},
      {"/octets.bin", "/octets.bin", "application/octet-stream"},
  };
  for (const auto& c : cas) {
    auto a = chercher(c.chemin);
    ASSERT_TRUE(a) << c.chemin;
    EXPECT_EQ(a->cle, c.cleTrouvee) << c.chemin;
    EXPECT_EQ(a->typeContenu, c.type) << c.chemin;
    EXPECT_EQ(a->octets, lireFichier(kFixture / std::string(c.cleTrouvee).substr(1))) << c.chemin;
  }
}

TEST(MagasinAssets, ChaqueFichierRenduOctetPourOctet) {
  std::size_t fichiers = 0;
  std::size_t octets = 0;
  for (const auto& e : fs::recursive_directory_iterator(kFixture)) {
    if (!e.is_regular_file()) continue;
    const std::string cle = "/" + fs::relative(e.path(), kFixture).generic_string();
    const std::string attendu = lireFichier(e.path());
    const auto lu = lireExact(cle);
    ASSERT_TRUE(lu) << cle;
    EXPECT_EQ(*lu, attendu) << cle;
    ++fichiers;
    octets += attendu.size();
  }
  const Totaux t = totaux();
  EXPECT_EQ(t.entrees, fichiers);
  EXPECT_EQ(t.octetsBruts, octets);
  // Every byte value survives packing (the file holds 0 to 255 twice).
  EXPECT_EQ(lireExact("/octets.bin")->size(), 512u);
}

TEST(MagasinAssets, ContenusIdentiquesStockesUneFois) {
  const auto* icone = entree("/favicon.svg");
  const auto* logo = entree("/medias/logos/favicon.svg");
  ASSERT_TRUE(icone && logo);
  EXPECT_EQ(icone->contenu, logo->contenu);
  EXPECT_EQ(*lireExact("/favicon.svg"), *lireExact("/medias/logos/favicon.svg"));
  EXPECT_EQ(donnees::kNombreContenus, donnees::kNombreEntrees - 1);
}

TEST(MagasinAssets, CollisionForceeDansLaTable) {
  // The fixture keeps these two keys colliding: if a file is added, rename the pair (any two keys
  // meeting both conditions) so the displaced lookup stays covered.
  ASSERT_EQ(seau(kCollisionA), seau(kCollisionB)) << "the fixture lost its forced bucket collision";
  ASSERT_EQ(caseDe(1, kCollisionA), caseDe(1, kCollisionB)) << "the fixture lost its forced slot collision";
  EXPECT_GT(donnees::kDeplacements[seau(kCollisionA)], 1u);
  EXPECT_EQ(*lireExact(kCollisionA), lireFichier(kFixture / "collision" / "a.txt"));
  EXPECT_EQ(*lireExact(kCollisionB), lireFichier(kFixture / "collision" / "gn.txt"));

  // An absent key that lands on a taken slot is told apart by its text, not found by its hash.
  std::string absente;
  for (int i = 0; i < 1000 && absente.empty(); ++i) {
    const std::string candidate = "/absent-" + std::to_string(i) + ".txt";
    const auto s = seau(candidate);
    if (donnees::kCases[caseDe(donnees::kDeplacements[s], candidate)] >= 0) absente = candidate;
  }
  ASSERT_FALSE(absente.empty());
  EXPECT_FALSE(lireExact(absente)) << absente;
}

TEST(MagasinAssets, TypesParExtension) {
  EXPECT_EQ(typeContenu("/a/b.js"), "text/javascript");
  EXPECT_EQ(typeContenu("/a.css"), "text/css");
  EXPECT_EQ(typeContenu("/a.json"), "application/json");
  EXPECT_EQ(typeContenu("/a.woff2"), "application/octet-stream");
}
