/*
 * Tests the file-export helpers: how file and folder names are cleaned, strict base64 decoding,
 * how the base folder is chosen, the exact-match link allow-list, and saving decoded bytes to
 * disk. The saving tests use the HomeTemporaire fixture, which points the user-folder variable at
 * a fresh temporary root before each test and restores it afterwards. enregistrerFichierLocal then
 * writes under root/Documents/<clean folder>/<clean file>, and the tests read the result back with
 * lire. Failures come back as a Resultat error, never as an exception. A decoding failure leaves
 * no folder behind.
 */
#include "fichiers/export_fichier.hpp"
#include "fichiers/nom_fichier.hpp"

#include <gtest/gtest.h>

#include "environnement_essai.hpp"
#include "home_temporaire.hpp"
#include "platform/plateforme.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace okavix::fichiers;
using okavix::essai::definirVariable;
using okavix::essai::kVariableUtilisateur;

// Separators, control characters and quotes each become "_". Any name containing ".." falls back
// to the default. So does a name left empty once the surrounding spaces and dots are trimmed. Each
// non-ASCII character gives a single "_": the two-byte "é" in "écoute" yields "_coute".
TEST(AssainirNom, ReglesDuNom) {
  struct Cas {
    const char* entree;
    const char* attendu;
  };
  const Cas cas[] = {
      {"../../secret.txt", "document-okavix.pdf"},
      {"rapport..final.pdf", "document-okavix.pdf"},
      {"Relevé d'écoute.pdf", "Relev_ d__coute.pdf"},
      {"...", "document-okavix.pdf"},
      {"", "document-okavix.pdf"},
      {"  .rapport.csv.  ", "rapport.csv"},
      {"a/b\\c:d*e?f\"g", "a_b_c_d_e_f_g"},
      {"ligne\nsuivante.pdf", "ligne_suivante.pdf"},
      {"écoute", "_coute"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(assainirNom(c.entree, kFichierParDefaut), c.attendu) << c.entree;
  }
  // The second argument chooses the fallback, so the same empty or reserved input gives the folder
  // default here. Inner spaces in an ordinary name are kept.
  EXPECT_EQ(assainirNom("", kDossierParDefaut), "OKAVIX");
  EXPECT_EQ(assainirNom("CON", kDossierParDefaut), "OKAVIX");
  EXPECT_EQ(assainirNom("OKAVIX Jurivex Pro", kDossierParDefaut), "OKAVIX Jurivex Pro");
}

// Padding is optional: "QUI" decodes like "QUI=". Anything after the first "=" is ignored. Spaces,
// a newline and the URL-safe "-" and "_" all fail with one message. Empty input succeeds with no
// bytes.
TEST(DecoderBase64Strict, AlphabetEtRemplissage) {
  struct Cas {
    const char* entree;
    bool valide;
    std::string octets;
  };
  const Cas cas[] = {
      {"QUJD", true, "ABC"},
      {"QUI=", true, "AB"},
      {"QQ==", true, "A"},
      {"QUI", true, "AB"},
      {"QUJD=ignoré!", true, "ABC"},
      {"", true, ""},
      {"QU JD", false, ""},
      {"QUJD\n", false, ""},
      {"QU-D", false, ""},
      {"QU_D", false, ""},
  };
  for (const auto& c : cas) {
    auto r = decoderBase64Strict(c.entree);
    // ASSERT stops the case on a mismatch, so valeur() or erreur() is only read on the side that
    // holds a value.
    ASSERT_EQ(r.ok(), c.valide) << c.entree;
    if (c.valide) {
      EXPECT_EQ(r.valeur(), c.octets) << c.entree;
    } else {
      EXPECT_EQ(r.erreur(), "Caractère base64 invalide");
    }
  }
}

// Choice order: the user folder's Documents subfolder if there is a user folder, else the data
// folder as given, else the temporary path.
TEST(DossierDeBase, OrdreDeChoix) {
  EXPECT_EQ(dossierDeBase(fs::path("/home/u"), fs::path("/home/u/.local/share"), "/tmp"), fs::path("/home/u/Documents"));
  EXPECT_EQ(dossierDeBase(std::nullopt, fs::path("/data"), "/tmp"), fs::path("/data"));
  EXPECT_EQ(dossierDeBase(std::nullopt, std::nullopt, "/tmp"), fs::path("/tmp"));
}

// The comparison is exact and case-sensitive on scheme and host. A plain-http URL, an allowed host
// used as the prefix of a longer host, and an allowed URL buried in another site's path are all
// refused. ouvrirUrlExterne reports a refused link as the kRefusLien error.
TEST(LienAutorise, ComparaisonExacte) {
  EXPECT_TRUE(lienAutorise("https://wa.me/242069000000?text=Bonjour"));
  EXPECT_TRUE(lienAutorise("https://www.okavix.app/aide"));
  EXPECT_FALSE(lienAutorise("https://WA.ME/242069000000"));
  EXPECT_FALSE(lienAutorise("http://wa.me/242"));
  EXPECT_FALSE(lienAutorise("https://wa.me.exemple.com/"));
  EXPECT_FALSE(lienAutorise("https://exemple.com/https://wa.me/"));
  const auto refus = ouvrirUrlExterne("https://exemple.com/");
  ASSERT_FALSE(refus.ok());
  EXPECT_EQ(refus.erreur(), kRefusLien);
}


using EnregistrerFichierLocal = okavix::essai::HomeTemporaire;

// "../../secret.txt" cannot climb out of the folder and is saved under the default name. The
// second call, with the same names, overwrites the file: "QUI=" replaces "ABC" with "AB".
TEST_F(EnregistrerFichierLocal, EcritSousDocumentsEtRemplace) {
  auto r = enregistrerFichierLocal({"OKAVIX Jurivex Pro", "../../secret.txt", "QUJD", false});
  ASSERT_TRUE(r.ok()) << r.erreur();
  const fs::path attendu = racine_ / "Documents" / "OKAVIX Jurivex Pro" / "document-okavix.pdf";
  EXPECT_EQ(r.valeur(), attendu);
  EXPECT_EQ(lire(attendu), "ABC");
  ASSERT_TRUE(enregistrerFichierLocal({"OKAVIX Jurivex Pro", "../../secret.txt", "QUI=", false}).ok());
  EXPECT_EQ(lire(attendu), "AB");
}

// Decoding is checked before any folder is made, so not even Documents appears.
TEST_F(EnregistrerFichierLocal, Base64InvalideNeCreeRien) {
  auto r = enregistrerFichierLocal({"OKAVIX", "a.pdf", "QU JD", false});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.erreur(), "Caractère base64 invalide");
  EXPECT_FALSE(fs::exists(racine_ / "Documents"));
}

TEST_F(EnregistrerFichierLocal, DossierImpossible) {
  // A file where the Documents folder should be: the folder cannot be created.
  std::ofstream(racine_ / "Documents") << "x";
  auto r = enregistrerFichierLocal({"OKAVIX", "a.pdf", "QUJD", false});
  ASSERT_FALSE(r.ok());
  // Only the fixed prefix is compared, so the rest of the message is not pinned down.
  EXPECT_TRUE(r.erreur().starts_with("Création dossier impossible : ")) << r.erreur();
}

// Here the folders can be created, so the failure comes at the write step and carries the write
// prefix, not the folder one.
TEST_F(EnregistrerFichierLocal, EcritureImpossible) {
  fs::create_directories(racine_ / "Documents" / "OKAVIX" / "a.pdf");  // a folder in the file's place
  auto r = enregistrerFichierLocal({"OKAVIX", "a.pdf", "QUJD", false});
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.erreur().starts_with("Écriture fichier impossible : ")) << r.erreur();
}

// Matching ignores case and extension, and ignores a space before the dot ("NUL .pdf"). COM and
// LPT match only with a single digit 1–9, so "COM0" and "COM10" are kept. A name that merely
// starts with or contains a device name is left as it is.
TEST(AssainirNom, NomsReservesDesPeripheriquesWindows) {
  // On Windows these names open a device: "NUL.pdf" would swallow the file and report success.
  for (const char* nom : {"NUL.pdf", "nul", "CON", "con.txt", "PRN.pdf", "AUX", "COM1", "com9.pdf", "LPT1.csv",
                          "Lpt9", "NUL .pdf"}) {
    EXPECT_EQ(assainirNom(nom, kFichierParDefaut), "document-okavix.pdf") << nom;
  }
  for (const char* nom : {"NULS.pdf", "CONTRAT.pdf", "COM10.pdf", "COM0", "auxiliaire.pdf", "mon NUL.pdf"}) {
    EXPECT_EQ(assainirNom(nom, kFichierParDefaut), nom) << nom;
  }
}

TEST_F(EnregistrerFichierLocal, DossierUtilisateurAccentue) {
  // A user folder outside the ANSI code page: the file lands there and the path comes back in UTF-8.
  const fs::path utilisateur = racine_ / fs::path(u8"Zoé Lefèvre ĐŁ");
  // This sets the variable a second time inside the test. TearDown still restores the value that
  // SetUp saved.
  definirVariable(kVariableUtilisateur, okavix::plateforme::cheminEnUtf8(utilisateur));
  auto r = enregistrerFichierLocal({"OKAVIX", "Relevé d'écoute.pdf", "QUJD", false});
  ASSERT_TRUE(r.ok()) << r.erreur();
  const fs::path attendu = utilisateur / "Documents" / "OKAVIX" / "Relev_ d__coute.pdf";
  EXPECT_EQ(r.valeur(), attendu);
  EXPECT_EQ(lire(attendu), "ABC");
  // Converting the returned path back to UTF-8 must give back the accented folder name unchanged.
  EXPECT_NE(okavix::plateforme::cheminEnUtf8(r.valeur()).find("Zoé Lefèvre ĐŁ"), std::string::npos);
}

TEST_F(EnregistrerFichierLocal, NomsDePeripheriquesNAtteignentPasLeSysteme) {
  // Device names as file or folder names: the bytes land in an ordinary file under Documents (on
  // Windows a file named "NUL.pdf" would be swallowed by the device while the export says it worked).
  struct Cas {
    const char* dossier;
    const char* fichier;
    const char* dossierAttendu;
    const char* fichierAttendu;
  };
  const Cas cas[] = {
      {"OKAVIX", "NUL.pdf", "OKAVIX", "document-okavix.pdf"},
      {"OKAVIX", "CON", "OKAVIX", "document-okavix.pdf"},
      {"OKAVIX", "com1.pdf", "OKAVIX", "document-okavix.pdf"},
      {"CON", "a.pdf", "OKAVIX", "a.pdf"},
      {"NUL", "LPT1", "OKAVIX", "document-okavix.pdf"},
  };
  for (const auto& c : cas) {
    // Documents is emptied before each case, so a file left by an earlier case cannot satisfy this
    // one's checks.
    fs::remove_all(racine_ / "Documents");
    auto r = enregistrerFichierLocal({c.dossier, c.fichier, "QUJD", false});
    ASSERT_TRUE(r.ok()) << c.dossier << "/" << c.fichier << ": " << r.erreur();
    const fs::path attendu = racine_ / "Documents" / c.dossierAttendu / c.fichierAttendu;
    EXPECT_EQ(r.valeur(), attendu) << c.dossier << "/" << c.fichier;
    EXPECT_TRUE(fs::is_regular_file(attendu)) << attendu;
    EXPECT_EQ(lire(attendu), "ABC") << attendu;
  }
}
