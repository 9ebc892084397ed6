// The host's outcome type: built from a value, from anything the value is built from, from an
// error, or from another outcome whose value converts (the error passing unchanged).
#include "commun/resultat.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace okavix;

namespace {

Resultat<std::string> lire(bool reussit) {
  if (!reussit) return erreur("Lecture impossible : disque absent");
  return "contenu";  // from a const char*
}

/** A command's answer (a text or nothing) from a reading's outcome. */
Resultat<std::optional<std::string>> repondre(bool reussit) { return lire(reussit); }

}  // namespace

TEST(Resultat, ValeurOuErreur) {
  const auto reussi = lire(true);
  ASSERT_TRUE(reussi.ok());
  EXPECT_TRUE(static_cast<bool>(reussi));
  EXPECT_EQ(reussi.valeur(), "contenu");

  const auto echoue = lire(false);
  ASSERT_FALSE(echoue.ok());
  EXPECT_EQ(echoue.erreur(), "Lecture impossible : disque absent");

  const Statut fait = succes();
  EXPECT_TRUE(fait.ok());
}

TEST(Resultat, ConversionEntreResultats) {
  const auto texte = repondre(true);
  ASSERT_TRUE(texte.ok());
  EXPECT_EQ(texte.valeur(), std::optional<std::string>("contenu"));

  const auto refus = repondre(false);
  ASSERT_FALSE(refus.ok());
  EXPECT_EQ(refus.erreur(), "Lecture impossible : disque absent");

  const Resultat<std::optional<std::string>> rien = std::nullopt;
  ASSERT_TRUE(rien.ok());
  EXPECT_FALSE(rien.valeur().has_value());
}

TEST(Resultat, ValeurDeplacee) {
  auto r = lire(true);
  const std::string pris = std::move(r).valeur();
  EXPECT_EQ(pris, "contenu");
}
