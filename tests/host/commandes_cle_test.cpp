// The data key commands over a stand-in protector: argument checks, answers and their stable reasons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "main/commandes_cle.hpp"
#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"
#include "main/commandes.hpp"

namespace okavix {
namespace {

using fichiers::encoderBase64;

using json = nlohmann::json;
using plateforme::EchecCle;
using plateforme::RaisonEchecCle;
using plateforme::ResultatCle;

/** Answers what it is told to and keeps what it was given. */
class ProtecteurEssai final : public plateforme::ProtecteurCle {
 public:
  // The result both overrides hand back, whatever their input. A test sets it to blob or key text,
  // or to an EchecCle, before calling a command.
  ResultatCle reponse = std::string("blob");
  // Every argument given to proteger or deproteger, in call order. An empty vector shows the
  // command turned the input down before reaching the protector.
  std::vector<std::string> recus;

  // Records the raw key bytes, so a test can check that the command decoded the base64 argument
  // before handing it over.
  ResultatCle proteger(std::string_view cle) override {
    recus.emplace_back(cle);
    return reponse;
  }
  // Records the blob after the command has decoded it from blobBase64.
  ResultatCle deproteger(std::string_view blob) override {
    recus.emplace_back(blob);
    return reponse;
  }
};

// Builds n bytes cycling through 26 letters from premier. For example, octets(3) is "abc" and
// octets(28) ends "…zab". This gives keys of exact, readable lengths.
std::string octets(std::size_t n, char premier = 'a') {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(premier + static_cast<char>(i % 26)));
  return s;
}

// Expects a successful Reponse and parses its text as JSON. A failure or an empty value yields a
// null json, so the comparison that follows fails rather than json::parse throwing.
json lireJson(const Reponse& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.erreur());
  return r.ok() && r.valeur() ? json::parse(*r.valeur()) : json();
}

// Checks the encoder against the RFC 4648 vectors, plus one case with a NUL and high bytes. It
// then round-trips all 256 byte values through the strict decoder.
TEST(Base64Sortant, VecteursDeReferenceEtAllerRetour) {
  const std::vector<std::pair<std::string, std::string>> cas{
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [entree, attendu] : cas) EXPECT_EQ(encoderBase64(entree), attendu) << attendu;
  std::string tous;
  for (int i = 0; i < 256; ++i) tous.push_back(static_cast<char>(i));
  auto relu = fichiers::decoderBase64Strict(encoderBase64(tous));
  ASSERT_TRUE(relu.ok());
  EXPECT_EQ(relu.valeur(), tous);
}

// For protegerCle, a bad argument is an error Reponse, not a JSON answer, and the protector is
// never called. The empty string decodes to 0 bytes, so it shares the length message with 31, 33
// and 64 bytes. Text with '*' gets the base64 message instead.
TEST(ProtegerCle, RefuseUneCleQuiNEstPasDe32Octets) {
  struct Cas {
    std::string nom;
    std::string argument;
    std::string message;
  };
  const std::vector<Cas> cas{
      {"vide", "", "Clé de données invalide : 32 octets sont attendus."},
      {"31 octets", encoderBase64(octets(31)), "Clé de données invalide : 32 octets sont attendus."},
      {"33 octets", encoderBase64(octets(33)), "Clé de données invalide : 32 octets sont attendus."},
      {"64 octets", encoderBase64(octets(64)), "Clé de données invalide : 32 octets sont attendus."},
      {"pas du base64", "clé*en*clair", "Clé de données invalide : base64 attendu."},
  };
  for (const auto& c : cas) {
    ProtecteurEssai protecteur;
    const Reponse r = cle::protegerCle(protecteur, c.argument);
    ASSERT_FALSE(r.ok()) << c.nom;
    EXPECT_EQ(r.erreur(), c.message) << c.nom;
    EXPECT_TRUE(protecteur.recus.empty()) << c.nom << " : le protecteur ne doit pas être appelé";
  }
}

// A blob with non-ASCII bytes comes back base64-encoded under blobBase64. A protector failure is
// still an ok Reponse, carrying ok:false, a stable raison code and the protector's message
// unchanged.
TEST(ProtegerCle, DonneLeBlobEnBase64OuLaRaisonDeLEchec) {
  const std::string cle = octets(32);
  ProtecteurEssai protecteur;
  protecteur.reponse = std::string("\x01\x02\xff opaque", 10);
  const json ok = lireJson(cle::protegerCle(protecteur, encoderBase64(cle)));
  EXPECT_EQ(ok, (json{{"ok", true}, {"blobBase64", encoderBase64(std::string("\x01\x02\xff opaque", 10))}}));
  EXPECT_EQ(protecteur.recus, std::vector<std::string>{cle});

  // Each RaisonEchecCle maps to its lower-case code: Indisponible gives "indisponible", and Refuse
  // gives "refuse".
  for (const auto& [raison, code] : {std::pair{RaisonEchecCle::Indisponible, "indisponible"},
                                     std::pair{RaisonEchecCle::Refuse, "refuse"}}) {
    protecteur.reponse = EchecCle{raison, "Trousseau du système indisponible."};
    const json echec = lireJson(cle::protegerCle(protecteur, encoderBase64(cle)));
    EXPECT_EQ(echec, (json{{"ok", false}, {"raison", code}, {"message", "Trousseau du système indisponible."}}));
  }
}

// Every deprotegerCle failure is an ok Reponse holding ok:false JSON, never an error Reponse.
// Undecodable or empty blobs give "refuse" without calling the protector. A key of 31 or 33 bytes
// from the protector is also turned into "refuse", and no cleBase64 is sent.
TEST(DeprotegerCle, ChaqueEchecPorteUneRaisonStable) {
  struct Cas {
    std::string nom;
    std::string blobBase64;
    ResultatCle reponse;
    std::string raison;
    bool protecteurAppele;
  };
  const std::string blob = encoderBase64("blob");
  const std::vector<Cas> cas{
      {"pas du base64", "%%%", std::string(octets(32)), "refuse", false},
      {"vide", "", std::string(octets(32)), "refuse", false},
      {"magasin absent", blob, EchecCle{RaisonEchecCle::Indisponible, "absent"}, "indisponible", true},
      {"blob étranger", blob, EchecCle{RaisonEchecCle::Refuse, "étranger"}, "refuse", true},
      {"clé rendue trop courte", blob, std::string(octets(31)), "refuse", true},
      {"clé rendue trop longue", blob, std::string(octets(33)), "refuse", true},
  };
  for (const auto& c : cas) {
    ProtecteurEssai protecteur;
    protecteur.reponse = c.reponse;
    const json r = lireJson(cle::deprotegerCle(protecteur, c.blobBase64));
    // The defaults (ok true, raison and message empty) make a missing key fail its check rather
    // than pass.
    EXPECT_EQ(r.value("ok", true), false) << c.nom;
    EXPECT_EQ(r.value("raison", ""), c.raison) << c.nom;
    EXPECT_FALSE(r.value("message", "").empty()) << c.nom;
    EXPECT_FALSE(r.contains("cleBase64")) << c.nom;
    EXPECT_EQ(!protecteur.recus.empty(), c.protecteurAppele) << c.nom;
  }
}

// On success only ok and cleBase64 are present. The protector receives the blob bytes that were
// base64-encoded in the argument.
TEST(DeprotegerCle, RendLaCleDuBlob) {
  ProtecteurEssai protecteur;
  const std::string cle = octets(32, 'A');
  protecteur.reponse = cle;
  const json r = lireJson(cle::deprotegerCle(protecteur, encoderBase64("blob du système")));
  EXPECT_EQ(r, (json{{"ok", true}, {"cleBase64", encoderBase64(cle)}}));
  EXPECT_EQ(protecteur.recus, std::vector<std::string>{"blob du système"});
}

// Both key commands must run as Fil::Tache, with one Texte argument whose name matches the front
// end's call.
TEST(TableDesCommandes, LesDeuxCommandesDeCleSontDesTachesAUnArgumentTexte) {
  const std::vector<std::pair<std::string_view, std::string_view>> attendues{{"proteger_cle", "cleBase64"},
                                                                             {"deproteger_cle", "blobBase64"}};
  for (const auto& [nom, argument] : attendues) {
    const Commande* trouvee = nullptr;
    // The whole table is scanned, so with a repeated name the last match would be the one checked.
    for (const auto& c : tableDesCommandes()) {
      if (c.nom == nom) trouvee = &c;
    }
    ASSERT_NE(trouvee, nullptr) << nom;
    EXPECT_EQ(trouvee->fil, Fil::Tache) << nom << " : le trousseau ne doit jamais bloquer la fenêtre";
    ASSERT_EQ(trouvee->arguments.size(), 1u) << nom;
    EXPECT_EQ(trouvee->arguments[0].nom, argument) << nom;
    EXPECT_EQ(trouvee->arguments[0].type, TypeArgument::Texte) << nom;
    // A number instead of the text is refused by the bridge before any key code runs.
    EXPECT_FALSE(lireArguments(*trouvee, json{{std::string(argument), 32}}).ok()) << nom;
  }
}

}  // namespace
}  // namespace okavix
