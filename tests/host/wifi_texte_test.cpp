// Text rules of the collaboration server: decoding, trimming, case folding, secrets, folder names.
#include <gtest/gtest.h>

#include <set>

#include "wifi/etat/fichier_etat.hpp"
#include "wifi/etat/horloge.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/http/texte_wifi.hpp"

using namespace okavix::wifi;

// Decoding turns '+' into a space and decodes valid %XX escapes. A lone '%' or non-hex digits are
// kept as they are. Bytes that do not form valid UTF-8 become the replacement sequence, and
// "%2e%2e" becomes a plain "..".
TEST(WifiTexte, DecodageDesComposants) {
  struct Cas {
    std::string entree;
    std::string attendu;
  };
  const Cas cas[] = {
      {"/api/wifi/salt", "/api/wifi/salt"},
      {"a+b", "a b"},
      {"%41%42c", "ABc"},
      {"%C3%A9coute", "\xC3\xA9" "coute"},
      {"100%", "100%"},
      {"%zz%4", "%zz%4"},
      {"%FF", "\xEF\xBF\xBD"},            // invalid UTF-8 replaced
      {"%C3", "\xEF\xBF\xBD"},            // truncated sequence replaced
      {"%2e%2e/secret", "../secret"},
  };
  for (const auto& c : cas) EXPECT_EQ(decoderComposant(c.entree), c.attendu) << c.entree;
}

TEST(WifiTexte, RognerEtMinuscules) {
  EXPECT_EQ(rogner("  \t Awa \r\n"), "Awa");
  // Trimming removes Unicode spaces as well as ASCII ones.
  EXPECT_EQ(rogner("\xC2\xA0" "x\xE2\x80\x83"), "x");  // no-break space, em space
  EXPECT_EQ(rogner("   "), "");
  EXPECT_EQ(minusculesUnicode("ÉLODIE Ndiaye"), "élodie ndiaye");
  EXPECT_EQ(minusculesUnicode("ΑΘΗΝΑ-Жанна"), "αθηνα-жанна");
  EXPECT_EQ(minusculesAscii("Content-LENGTH"), "content-length");
  // The count is in characters, not bytes: two "é" are 4 bytes. A count past the end returns the
  // whole string.
  EXPECT_EQ(premiersCaracteres("éééé", 2), "éé");
  EXPECT_EQ(premiersCaracteres("abc", 80), "abc");
}

TEST(WifiTexte, ComparaisonDeSecrets) {
  EXPECT_TRUE(egauxTempsConstant("abc123", "abc123"));
  EXPECT_FALSE(egauxTempsConstant("abc123", "abc124"));
  EXPECT_FALSE(egauxTempsConstant("abc", "abc1"));
  // Lengths are compared too, and an empty pair is refused so that an unset secret never grants
  // access.
  EXPECT_FALSE(egauxTempsConstant("", ""));  // two empty secrets never match
}

TEST(WifiTexte, JetonsDeSession) {
  std::set<std::string> vus;
  // Each of 500 tokens must be 64 lowercase hex digits, and the set proves that no two are equal.
  for (int i = 0; i < 500; ++i) {
    const std::string jeton = nouveauJeton();
    ASSERT_EQ(jeton.size(), 64u);
    ASSERT_EQ(jeton.find_first_not_of("0123456789abcdef"), std::string::npos) << jeton;
    vus.insert(jeton);
  }
  EXPECT_EQ(vus.size(), 500u);
}

TEST(WifiTexte, InstantIso) {
  EXPECT_EQ(instantIso(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(instantIso(1'767'225'600'000), "2026-01-01T00:00:00.000Z");
  // 3,723,000 ms is 1 h 2 min 3 s, added to a midnight plus 123 ms, so the hours, minutes, seconds
  // and milliseconds are each checked.
  EXPECT_EQ(instantIso(951'782'400'123 + 3'723'000), "2000-02-29T01:02:03.123Z");
}

TEST(WifiTexte, DossierDuFichierEtat) {
  struct Cas {
    const char* identifiant;
    const char* dossier;
  };
  // Each non-ASCII character and each separator becomes one '_', and surrounding spaces and dots
  // are stripped. An empty result, or one still holding "..", falls back to the default folder.
  const Cas cas[] = {
      {"okavix-jurivex", "okavix-jurivex"},
      {"../word", "_word"},
      {"...", "com.okavix.app"},
      {"", "com.okavix.app"},
      {"a/../b", "com.okavix.app"},       // still holds ".." after the clean-up
      {" .app. ", "app"},
      {"été/x", "_t__x"},
      {"com.ong:jurist", "com.ong_jurist"},
  };
  for (const auto& c : cas) EXPECT_EQ(nomDossierEtat(c.identifiant), c.dossier) << c.identifiant;
  // The path is base folder, then "OKAVIX", then the folder name kept with its space, then the
  // fixed file name.
  EXPECT_EQ(cheminFichierEtat("/d", "x y"), std::filesystem::path("/d/OKAVIX/x y/wifi_state.json"));
}
