/*
 * Tests writing a file in base64 pieces. ouvrir starts a save for an application folder and a file
 * name and returns an id. ajouter decodes and appends each piece, terminer replaces the old file
 * with the joined pieces, and abandonner drops the save. Pieces sit in a hidden file in the same
 * folder until terminer, so an older file stays whole meanwhile. A bad piece ends the save and
 * removes what it wrote. Destroying EcrituresParMorceaux removes unfinished pieces, and at most
 * kMaxEnCours saves stay open, the oldest giving way.
 */
#include "fichiers/ecriture_par_morceaux.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "home_temporaire.hpp"

namespace fs = std::filesystem;
using okavix::fichiers::EcrituresParMorceaux;

namespace {

// Relies on HomeTemporaire for racine_, the temporary home, and for lire.
class EcritureParMorceaux : public okavix::essai::HomeTemporaire {
 protected:
  fs::path dossier() const { return racine_ / "Documents" / "OKAVIX Jurivex Pro"; }
  /** Names in the application folder, hidden pieces included. */
  std::vector<std::string> contenuDuDossier() const {
    // Sorting keeps comparisons independent of directory iteration order; a missing folder gives
    // an empty list.
    std::vector<std::string> noms;
    if (!fs::exists(dossier())) return noms;
    for (const auto& e : fs::directory_iterator(dossier())) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // A fresh instance per test, destroyed with the fixture.
  EcrituresParMorceaux ecritures_;
};

}  // namespace

TEST_F(EcritureParMorceaux, LesMorceauxFormentLeFichierQuiRemplaceLAncienAlaFin) {
  fs::create_directories(dossier());
  std::ofstream(dossier() / "sauvegarde.json") << "ancienne";
  auto id = ecritures_.ouvrir({"OKAVIX Jurivex Pro", "sauvegarde.json"});
  ASSERT_TRUE(id.ok()) << id.erreur();
  ASSERT_TRUE(ecritures_.ajouter(id.valeur(), "QUJD").ok());
  ASSERT_TRUE(ecritures_.ajouter(id.valeur(), "REVG").ok());
  // Until the end, the older file stays whole under its name.
  EXPECT_EQ(lire(dossier() / "sauvegarde.json"), "ancienne");
  // The three pieces "QUJD", "REVG" and "Rw==" join to "ABCDEFG", as checked below.
  ASSERT_TRUE(ecritures_.ajouter(id.valeur(), "Rw==").ok());
  auto chemin = ecritures_.terminer(id.valeur(), false);
  ASSERT_TRUE(chemin.ok()) << chemin.erreur();
  EXPECT_EQ(chemin.valeur(), dossier() / "sauvegarde.json");
  EXPECT_EQ(lire(chemin.valeur()), "ABCDEFG");
  // Only the final file remains; the hidden pieces file is gone.
  EXPECT_EQ(contenuDuDossier(), std::vector<std::string>{"sauvegarde.json"});
  EXPECT_EQ(ecritures_.enCours(), 0u);
}

TEST_F(EcritureParMorceaux, UnMorceauInvalideAbandonneSansToucherAuFichier) {
  fs::create_directories(dossier());
  std::ofstream(dossier() / "a.json") << "ancienne";
  // A name with "../" is accepted at ouvrir; this test checks only that a bad piece cancels the
  // save.
  auto id = ecritures_.ouvrir({"OKAVIX Jurivex Pro", "../a.json"});
  ASSERT_TRUE(id.ok());
  ASSERT_TRUE(ecritures_.ajouter(id.valeur(), "QUJD").ok());
  // The space inside the piece is refused with the decoder's message.
  auto refus = ecritures_.ajouter(id.valeur(), "QU JD");
  ASSERT_FALSE(refus.ok());
  EXPECT_EQ(refus.erreur(), "Caractère base64 invalide");
  // The save is over: nothing more is taken, nothing is left behind, the old file is intact.
  EXPECT_FALSE(ecritures_.ajouter(id.valeur(), "QUJD").ok());
  EXPECT_FALSE(ecritures_.terminer(id.valeur(), false).ok());
  EXPECT_EQ(contenuDuDossier(), std::vector<std::string>{"a.json"});
  EXPECT_EQ(lire(dossier() / "a.json"), "ancienne");
}

TEST_F(EcritureParMorceaux, AbandonEtFinDuProgrammeNeLaissentAucunMorceau) {
  {
    EcrituresParMorceaux ecritures;
    auto abandonnee = ecritures.ouvrir({"OKAVIX Jurivex Pro", "a.json"});
    ASSERT_TRUE(abandonnee.ok());
    ASSERT_TRUE(ecritures.ajouter(abandonnee.valeur(), "QUJD").ok());
    ecritures.abandonner(abandonnee.valeur());
    // An unknown id is ignored without error.
    ecritures.abandonner("inconnue");
    EXPECT_TRUE(contenuDuDossier().empty());
    auto laissee = ecritures.ouvrir({"OKAVIX Jurivex Pro", "b.json"});
    ASSERT_TRUE(laissee.ok());
    // Each open save already has its one pieces file in the folder before any piece is added.
    EXPECT_EQ(contenuDuDossier().size(), 1u);
  }
  // Destroying the instance removed the pieces of the save left open.
  EXPECT_TRUE(contenuDuDossier().empty());
}

TEST_F(EcritureParMorceaux, LeNombreDEnregistrementsOuvertsEstBorne) {
  std::vector<std::string> ids;
  // Opens kMaxEnCours + 1 saves, one more than the limit.
  for (std::size_t i = 0; i <= EcrituresParMorceaux::kMaxEnCours; ++i) {
    auto id = ecritures_.ouvrir({"OKAVIX", "f" + std::to_string(i) + ".json"});
    ASSERT_TRUE(id.ok());
    ids.push_back(id.valeur());
  }
  EXPECT_EQ(ecritures_.enCours(), EcrituresParMorceaux::kMaxEnCours);
  // The oldest gave way; the newest still takes pieces.
  EXPECT_FALSE(ecritures_.ajouter(ids.front(), "QUJD").ok());
  EXPECT_TRUE(ecritures_.ajouter(ids.back(), "QUJD").ok());
  // Opening saves for the "OKAVIX" application created its folder under Documents.
  EXPECT_EQ(fs::exists(racine_ / "Documents" / "OKAVIX"), true);
}

TEST_F(EcritureParMorceaux, IdentifiantInconnu) {
  // An unknown id fails with the general write-error prefix.
  auto r = ecritures_.terminer("0123", false);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.erreur().starts_with("Écriture fichier impossible : ")) << r.erreur();
}
