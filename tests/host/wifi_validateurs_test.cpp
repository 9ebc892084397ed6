// Conditional snapshot reads: the entity tag, If-None-Match in its forms, 304 only for a session that
// passes its check, and a new tag whenever what that session would read changes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "wifi/http/requete_http.hpp"
#include "wifi/http/validateurs_http.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

TEST(WifiValidateurs, ListesDEtiquettes) {
  struct Cas {
    const char* entete;
    const char* etiquette;
    bool demandee;
  };
  // The comparison is weak: a W/ on either side is ignored. A bare "*" matches anything, but "*"
  // inside a list matches nothing. Each entry must be quoted. A single unreadable entry makes the
  // whole header name nothing, and the server's own tag must itself be quoted to match.
  const Cas cas[] = {
      {R"(W/"abc")", R"(W/"abc")", true},
      {R"("abc")", R"(W/"abc")", true},          // compared weakly: the W/ of either side does not count
      {R"(W/"abc")", R"("abc")", true},
      {R"("x", W/"abc")", R"(W/"abc")", true},   // in a list
      {R"( "x" ,"abc" )", R"(W/"abc")", true},
      {R"("x","y")", R"(W/"abc")", false},
      {"*", R"(W/"abc")", true},
      {" * ", R"(W/"abc")", true},
      {"", R"(W/"abc")", false},
      {R"("abcd")", R"(W/"abc")", false},        // no prefix or part matches
      {R"("ab")", R"(W/"abc")", false},
      {R"("a,bc")", R"(W/"a,bc")", true},        // a comma may stand inside a tag
      {R"("a", "bc")", R"(W/"a,bc")", false},
      {"abc", R"(W/"abc")", false},              // not quoted
      {"W/abc", R"(W/"abc")", false},
      {R"(w/"abc")", R"(W/"abc")", false},       // the weak mark is a capital W
      {R"("abc)", R"(W/"abc")", false},          // unterminated
      {R"("x"junk, "abc")", R"(W/"abc")", false},  // unreadable: nothing is named
      {R"(*, "abc")", R"(W/"abc")", false},
      {R"("abc")", "abc", false},                // our own tag unquoted names nothing
  };
  for (const auto& c : cas) EXPECT_EQ(etiquetteDemandee(c.entete, c.etiquette), c.demandee) << c.entete << " / " << c.etiquette;
  // The tag holds the 64-bit value as 16 lowercase hex digits, zero-padded, inside W/"...".
  EXPECT_EQ(etiquetteFaible(0x2a), R"(W/"000000000000002a")");
  EXPECT_EQ(etiquetteFaible(0xfedcba9876543210ULL), R"(W/"fedcba9876543210")");
}

TEST(WifiValidateurs, EmpreinteFnv1a) {
  // Published FNV-1a 64-bit test vectors, and continuing from a digest is digesting the whole.
  EXPECT_EQ(empreinteRapide(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(empreinteRapide("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(empreinteRapide("foobar"), 0x85944171f73967e8ULL);
  // The second argument is the starting state, so hashing "foo" and then continuing with "bar"
  // equals hashing "foobar" at once.
  EXPECT_EQ(empreinteRapide("bar", empreinteRapide("foo")), empreinteRapide("foobar"));
}

TEST(WifiValidateurs, LignesIfNoneMatchReunies) {
  // Two If-None-Match lines, in different cases and with a Host line between them.
  const auto entete = analyserEnTete("GET /api/wifi/snapshot HTTP/1.1\r\nIF-NONE-MATCH: \"a\"\r\nHost: x\r\nif-none-match:  W/\"b\" \r\n");
  ASSERT_TRUE(entete);
  // The values are trimmed and joined in arrival order with ", ", so a tag on any line can match.
  EXPECT_EQ(entete->siAucuneCorrespondance, "\"a\", W/\"b\"");
  EXPECT_TRUE(etiquetteDemandee(entete->siAucuneCorrespondance, R"(W/"b")"));
}

namespace {

class WifiSnapshotConditionnel : public ::testing::Test {
 protected:
  // Each test starts a server with the office snapshot and signs in two accounts, one to read and
  // one to compare against or change.
  void SetUp() override {
    port = serveur.demarrer(snapshotBureau());
    jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
    autre = connexion(port, "gerant", "pin-gest", "mdp-gest");
  }

  /** GET /api/wifi/snapshot with a bearer token and, when given, If-None-Match. */
  ReponseTest lire(const std::string& qui, const std::optional<std::string>& siAucune = std::nullopt) {
    // Host is always sent. If-None-Match is added only when a value is given, so an empty string
    // still sends an empty header.
    std::string brut = "GET /api/wifi/snapshot HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + qui + "\r\n";
    if (siAucune) brut += "If-None-Match: " + *siAucune + "\r\n";
    return decouper(echangeBrut(port, brut + "\r\n"));
  }

  // The search includes the leading CRLF so that only a real header line matches. 8 is the length
  // of "\r\nETag: ", and the search for the line end starts past that CRLF. An answer without the
  // header gives "".
  static std::string etiquetteDe(const ReponseTest& r) {
    const std::size_t debut = r.entete.find("\r\nETag: ");
    if (debut == std::string::npos) return "";
    const std::size_t fin = r.entete.find("\r\n", debut + 2);
    return r.entete.substr(debut + 8, fin - debut - 8);
  }

  RuntimeTest serveur;
  std::uint16_t port = 0;
  std::string jeton;
  std::string autre;
};

}  // namespace

TEST_F(WifiSnapshotConditionnel, EtiquettePuis304SansCorps) {
  const auto premiere = lire(jeton);
  ASSERT_EQ(premiere.code, 200);
  const std::string etiquette = etiquetteDe(premiere);
  ASSERT_TRUE(etiquette.starts_with("W/\"") && etiquette.ends_with("\"") && etiquette.size() > 4) << premiere.entete;
  EXPECT_NE(premiere.entete.find("Cache-Control: no-store\r\n"), std::string::npos);
  EXPECT_EQ(premiere.json()["compte"]["identifiant"], "awa");
  EXPECT_EQ(premiere.json()["tables"][kEcoutes][0]["id"], "e1");

  // Dropping the first two characters removes "W/" and leaves the quoted tag.
  const std::string opaque = etiquette.substr(2);  // the same tag without its weak mark
  for (const std::string& forme : {etiquette, opaque, "\"autre\", " + etiquette, "W/\"x\",\t" + opaque, std::string("*")}) {
    const std::string brut = echangeBrut(port, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                                                   "\r\nIf-None-Match: " + forme + "\r\n\r\n");
    // The whole raw 304 is compared byte for byte. It repeats the tag and no-store, and carries no
    // body and no Content-Length.
    EXPECT_EQ(brut, "HTTP/1.1 304 Not Modified\r\nETag: " + etiquette + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n")
        << forme;
  }
  // Any other tag, or none: the whole answer, as before.
  for (const std::optional<std::string>& forme : {std::optional<std::string>("\"autre\""), std::optional<std::string>(""),
                                                 std::optional<std::string>(std::nullopt)}) {
    const auto r = lire(jeton, forme);
    EXPECT_EQ(r.code, 200) << forme.value_or("(sans)");
    EXPECT_EQ(etiquetteDe(r), etiquette);
    EXPECT_EQ(r.corps, premiere.corps);
  }
}

TEST_F(WifiSnapshotConditionnel, UneRepublicationIdentiqueNeRenvoiePasLesRegistres) {
  const std::string etiquette = etiquetteDe(lire(jeton));
  const std::uint64_t revision = serveur.tirer()["revision"];
  // Publishing the same snapshot twice must leave the revision, and so the tag, unchanged.
  serveur.publier(snapshotBureau());  // the owner's two-second cycle, nothing changed
  serveur.publier(snapshotBureau());
  EXPECT_EQ(serveur.tirer()["revision"], revision);  // nothing changed: no new revision either
  EXPECT_EQ(lire(jeton, etiquette).code, 304);
}

TEST_F(WifiSnapshotConditionnel, ChaqueChangementLisibleDonneUneNouvelleEtiquette) {
  struct Cas {
    const char* quoi;
    std::function<void(Json&)> changer;
    bool lisibleParAwa;
  };
  const Cas cas[] = {
      {"identité", [](Json& s) { s["structure"]["nomOrganisme"] = "Clinique du port"; }, true},
      {"fiche", [](Json& s) { s["tables"][kEcoutes][0]["objet"] = "Litige successoral"; }, true},
      {"autre registre", [](Json& s) { s["tables"][kMediations] = Json::array({{{"id", "m1"}}}); }, true},
      {"tombstone", [](Json& s) { s["tombstones"] = Json::array({{{"table", kEcoutes}, {"id", "x"}}}); }, true},
      {"son propre compte", [](Json& s) { s["comptes"][2]["nom_complet"] = "Awa Mabiala"; }, true},
      {"le compte d'un autre", [](Json& s) { s["comptes"][1]["nom_complet"] = "G. Gerant"; }, false},
      {"une invitation", [](Json& s) { s["invitations"][0]["statut"] = "annulee"; }, false},
  };
  // The snapshot is changed step by step, so each case builds on the one before. The tag is
  // carried over from each step to the next.
  Json snapshot = snapshotBureau();
  std::string etiquette = etiquetteDe(lire(jeton));
  for (const auto& c : cas) {
    c.changer(snapshot);
    serveur.publier(snapshot);
    const auto r = lire(jeton, etiquette);
    // Changes to another account or to an invitation leave this session's view as it was, so the
    // old tag still gets a 304.
    if (!c.lisibleParAwa) {
      EXPECT_EQ(r.code, 304) << c.quoi;
      continue;
    }
    ASSERT_EQ(r.code, 200) << c.quoi;
    EXPECT_NE(etiquetteDe(r), etiquette) << c.quoi;
    etiquette = etiquetteDe(r);
    // The new tag must itself become valid at once.
    EXPECT_EQ(lire(jeton, etiquette).code, 304) << c.quoi;
  }
  EXPECT_EQ(lire(jeton).json()["structure"]["nomOrganisme"], "Clinique du port");
}

TEST_F(WifiSnapshotConditionnel, UnEnregistrementDUnCollegueEstRelu) {
  const std::string etiquette = etiquetteDe(lire(autre));
  // The write is made with the first account's token, and the second account, which holds the old
  // tag, must see it.
  const auto mutation = requete(port, "POST", "/api/wifi/mutate",
                                Json{{"op_uuid", "op-1"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n1"}}}},
                                jeton);
  ASSERT_EQ(mutation.code, 200);
  const auto r = lire(autre, etiquette);
  ASSERT_EQ(r.code, 200);
  EXPECT_NE(etiquetteDe(r), etiquette);
  EXPECT_EQ(r.json()["tables"][kEcoutes].size(), 2u);
  // Two accounts reading the same registers get different tags: their account views differ.
  EXPECT_NE(etiquetteDe(lire(jeton)), etiquetteDe(r));
}

TEST_F(WifiSnapshotConditionnel, UneRevocationPasseAvantLe304) {
  const std::string etiquette = etiquetteDe(lire(jeton));
  ASSERT_TRUE(serveur.commande("revoquer_session_wifi", {{"token", jeton}}).ok());
  // The session check comes before the tag comparison, so even "*" gets a 401 and not a 304.
  for (const std::string& forme : {etiquette, std::string("*")}) {
    const auto r = lire(jeton, forme);
    EXPECT_EQ(r.code, 401) << forme;
    EXPECT_EQ(r.json()["erreur"], "Session révoquée par le Propriétaire.") << forme;
  }
  // Deactivating the account through a publish that changes nothing else the session would read.
  const std::string etiquetteAutre = etiquetteDe(lire(autre));
  Json snapshot = snapshotBureau();
  // Only the active flag of the second account changes, yet its old tag must not bring back a 304.
  snapshot["comptes"][1]["actif"] = false;
  serveur.publier(snapshot);
  EXPECT_EQ(lire(autre, etiquetteAutre).code, 401);
  // With no token, "*" gets a 401, since no session exists to pass the check.
  EXPECT_EQ(lire("", "*").code, 401);
}
