// Failed sign-ins and joins: free failures, growing waits, the cap, forgetting, bounded memory.
#include <gtest/gtest.h>

#include <string>

#include "wifi/etat/limiteur_tentatives.hpp"

using namespace okavix::wifi;

TEST(WifiTentatives, AttentesCroissantesApresLesEchecsLibres) {
  LimiteurTentatives limiteur;
  const std::uint64_t t0 = 1'000'000;
  // (failures so far, wait right after the last one)
  const std::pair<int, std::uint64_t> attendu[] = {{1, 0},     {2, 0},     {3, 0},     {4, 0},       {5, 1'000},
                                                   {6, 2'000}, {7, 4'000}, {8, 8'000}, {13, 256'000}, {14, 300'000},
                                                   {30, 300'000}};
  std::uint64_t maintenant = t0;
  int echecs = 0;
  for (const auto& [rang, attente] : attendu) {
    while (echecs < rang) {
      maintenant += limiteur.attente("compte:awa", maintenant);  // each attempt made once allowed
      limiteur.echec("compte:awa", maintenant);
      ++echecs;
    }
    EXPECT_EQ(limiteur.attente("compte:awa", maintenant), attente) << rang;
  }
  EXPECT_EQ(limiteur.attente("compte:autre", maintenant), 0u);  // keys are counted apart
  limiteur.reussite("compte:awa");
  EXPECT_EQ(limiteur.attente("compte:awa", maintenant), 0u);
}

TEST(WifiTentatives, OubliApresUnQuartDHeureSansEchec) {
  LimiteurTentatives limiteur;
  for (int i = 0; i < 4; ++i) limiteur.echec("pair", 0);
  limiteur.echec("pair", 900'001);  // fifteen quiet minutes: counted as a first failure
  EXPECT_EQ(limiteur.attente("pair", 900'001), 0u);
  for (int i = 0; i < 3; ++i) limiteur.echec("pair", 900'002);
  EXPECT_EQ(limiteur.attente("pair", 900'002), 0u);
  limiteur.echec("pair", 900'003);
  EXPECT_EQ(limiteur.attente("pair", 900'003), 1'000u);
}

TEST(WifiTentatives, MemoireBornee) {
  ReglesTentatives regles;
  regles.clesMax = 8;
  LimiteurTentatives limiteur(regles);
  for (int i = 0; i < 5; ++i) limiteur.echec("bloque", 100);
  ASSERT_EQ(limiteur.attente("bloque", 100), 1'000u);
  // Many other keys, each newer: the oldest go first, never the whole table at once.
  for (int i = 0; i < 6; ++i) limiteur.echec("autre-" + std::to_string(i), 200);
  EXPECT_EQ(limiteur.attente("bloque", 200), 900u);
  for (int i = 6; i < 100; ++i) limiteur.echec("autre-" + std::to_string(i), 300 + static_cast<std::uint64_t>(i));
  EXPECT_EQ(limiteur.attente("bloque", 500), 0u);  // pushed out after many newer keys
}

TEST(WifiTentatives, Message) {
  EXPECT_EQ(messageTropDeTentatives(1), "Trop de tentatives. Réessayez dans 1 seconde.");
  EXPECT_EQ(messageTropDeTentatives(1'000), "Trop de tentatives. Réessayez dans 1 seconde.");
  EXPECT_EQ(messageTropDeTentatives(1'001), "Trop de tentatives. Réessayez dans 2 secondes.");
  EXPECT_EQ(messageTropDeTentatives(300'000), "Trop de tentatives. Réessayez dans 300 secondes.");
}
