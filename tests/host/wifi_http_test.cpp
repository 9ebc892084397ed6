// The server over real sockets on 127.0.0.1: routing, exact response bytes, request limits, files.
#include <gtest/gtest.h>

#include <stdexcept>

#include "wifi/api/fichiers_front.hpp"
#include "wifi/http/hote_autorise.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

// A std::string copy of the marker, so that the expected values below can be built with + around
// string literals.
const std::string kMarqueur(kMarqueurCollaborateur);

// Each TEST_F gets its own server, started on a port that was free a moment before and loaded with
// the office snapshot. The RuntimeTest member also owns a temporary data folder, which is removed
// when the fixture is destroyed.
class WifiHttp : public ::testing::Test {
 protected:
  // Runs before every test body. If the start command fails, demarrer records a failed expectation
  // and returns 0, so every later request in that test has nowhere to connect.
  void SetUp() override { port = serveur.demarrer(snapshotBureau()); }
  RuntimeTest serveur;
  std::uint16_t port = 0;
};

// The entry page that chercherFichierEssai returns for every key except the two icon names.
std::string pageBrute() { return kPageEssai; }

}  // namespace

// The marker goes right before each "</head>". When the text has no such tag, the marker is
// prepended instead.
TEST(WifiFichiers, InsertionDuMarqueur) {
  EXPECT_EQ(insererMarqueur("<html><head><title>x</title></head><body></body>"),
            "<html><head><title>x</title>" + kMarqueur + "</head><body></body>");
  // Every occurrence gets its own copy, not only the first.
  EXPECT_EQ(insererMarqueur("a</head>b</head>"), "a" + kMarqueur + "</head>b" + kMarqueur + "</head>");
  EXPECT_EQ(insererMarqueur("<p>sans tête</p>"), kMarqueur + "<p>sans tête</p>");
  EXPECT_EQ(insererMarqueur("</HEAD>"), kMarqueur + "</HEAD>");  // the search is case-sensitive
}

// The extension is matched without regard to case ("INDEX.HTML", "photo.JPEG"). Unknown extensions
// fall back to application/octet-stream.
TEST(WifiFichiers, TypesDuDossierDist) {
  struct Cas {
    const char* nom;
    const char* type;
  };
  // "js" has no dot, so it does not count as the .js extension and gets the fallback type.
  const Cas cas[] = {{"a/INDEX.HTML", "text/html; charset=utf-8"}, {"x.mjs", "application/javascript; charset=utf-8"},
                     {"police.woff2", "font/woff2"},                 {"photo.JPEG", "image/jpeg"},
                     {"f.ico", "image/x-icon"},                      {"a.js", "application/javascript; charset=utf-8"},
                     {"js", "application/octet-stream"},            {"archive.zip", "application/octet-stream"}};
  for (const auto& c : cas) EXPECT_EQ(typeContenuDist(c.nom), c.type) << c.nom;
}

TEST_F(WifiHttp, Routage) {
  enum class Attendu { PageMarquee, PageNonMarquee, Json, Texte };
  struct Cas {
    const char* methode;
    const char* cible;
    int code;
    Attendu attendu;
    const char* corps;  // for Texte
  };
  // A GET outside the API gets the marked entry page, and so do API paths reached with a method
  // they do not serve. A path containing "..", even percent-encoded or inside a file name, gets
  // 404. OPTIONS gets 204 on any path. Any other method or unknown POST gets 405.
  const Cas cas[] = {
      {"GET", "/", 200, Attendu::PageMarquee, ""},
      {"GET", "/rejoindre-equipe?invite=123456", 200, Attendu::PageMarquee, ""},
      {"GET", "/rejoindre-equipe/suite", 200, Attendu::PageMarquee, ""},
      {"GET", "/equipe/membres/", 200, Attendu::PageMarquee, ""},
      {"GET", "/api/wifi/login", 200, Attendu::PageMarquee, ""},      // API path with another method
      {"HEAD", "/api/wifi/info", 200, Attendu::PageMarquee, ""},      // HEAD also receives the body
      {"get", "/api/wifi/info", 200, Attendu::Json, ""},               // method upper-cased
      {"GET", "/api/wifi/info/", 200, Attendu::PageMarquee, ""},      // paths compared exactly
      {"GET", "/assets/index-inconnu.js", 200, Attendu::PageNonMarquee, ""},
      {"GET", "/../secret.txt", 404, Attendu::Texte, "Not Found"},
      {"GET", "/%2e%2e/secret.txt", 404, Attendu::Texte, "Not Found"},
      {"GET", "/assets/a..b.js", 404, Attendu::Texte, "Not Found"},
      {"OPTIONS", "/nimporte/ou", 204, Attendu::Texte, ""},
      {"PUT", "/api/wifi/info", 405, Attendu::Texte, "Method Not Allowed"},
      {"POST", "/pas/une/route", 405, Attendu::Texte, "Method Not Allowed"},
      {"DELETE", "/api/wifi/mutate", 405, Attendu::Texte, "Method Not Allowed"},
  };
  // Makes sure the marker lands inside the head of the test page rather than at its very start.
  const std::string page = pageBrute();
  ASSERT_NE(page.find("</head>"), std::string::npos);
  for (const auto& c : cas) {
    const auto r = requete(port, c.methode, c.cible);
    // ASSERT stops the test at the first wrong status, since the content checks below only make
    // sense for the expected status.
    ASSERT_EQ(r.code, c.code) << c.methode << " " << c.cible;
    switch (c.attendu) {
      case Attendu::PageMarquee:
        // Marked pages carry the utf-8 charset. The unmarked asset below keeps the bare
        // "text/html" type that the file lookup gave it.
        EXPECT_NE(r.entete.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos) << c.cible;
        EXPECT_EQ(r.corps, insererMarqueur(page)) << c.cible;
        break;
      case Attendu::PageNonMarquee:
        EXPECT_NE(r.entete.find("Content-Type: text/html\r\n"), std::string::npos) << c.cible;
        EXPECT_EQ(r.corps, page) << c.cible;
        break;
      case Attendu::Json:
        // Only mode_principal is checked here. OctetsExactsDesReponses compares the full info body
        // byte for byte.
        EXPECT_TRUE(r.json()["mode_principal"].get<bool>()) << c.cible;
        break;
      case Attendu::Texte:
        // Error answers are plain text whose body is the reason phrase, or empty for 204.
        EXPECT_NE(r.entete.find("Content-Type: text/plain\r\n"), std::string::npos) << c.cible;
        EXPECT_EQ(r.corps, c.corps) << c.cible;
        break;
    }
  }
}

// chercherFichierEssai maps both icon paths to the same kIconeEssai bytes with type image/svg+xml,
// and the server passes them through unchanged.
TEST_F(WifiHttp, FichiersDuProgramme) {
  const auto icone = requete(port, "GET", "/favicon.svg");
  const auto logo = requete(port, "GET", "/medias/logos/favicon.svg");
  ASSERT_EQ(icone.code, 200);
  EXPECT_NE(icone.entete.find("Content-Type: image/svg+xml\r\n"), std::string::npos);
  EXPECT_FALSE(icone.corps.empty());
  EXPECT_EQ(icone.corps, logo.corps);
  EXPECT_EQ(icone.corps, kIconeEssai);
}

TEST_F(WifiHttp, OctetsExactsDesReponses) {
  // The raw request has no Host line, which the server accepts (see NomDHoteEtrangerRefuse).
  // Headers come in a fixed order: type, length, no-store, close.
  EXPECT_EQ(echangeBrut(port, "OPTIONS /api/wifi/mutate HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
  // Content-Length 18 is the length of "Method Not Allowed": 6 + 1 + 3 + 1 + 7.
  EXPECT_EQ(echangeBrut(port, "PATCH /x HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n"
            "Cache-Control: no-store\r\nConnection: close\r\n\r\nMethod Not Allowed");
  // Keys appear in alphabetical order. structure_nom comes from the snapshot's
  // structure.nomOrganisme. Accounts, invitations and tables do not appear in this body.
  const std::string corps =
      R"({"app_nom":"OKAVIX Jurivex Pro","app_version":"2.1.0","mode_principal":true,"revision":2,)"
      R"("structure_nom":"Clinique juridique du quartier"})";
  EXPECT_EQ(echangeBrut(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                std::to_string(corps.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + corps);
  // The snapshot route needs a session token. Only the status line and the end of the body are
  // compared, so the headers in between may vary.
  const std::string erreur = echangeBrut(port, "GET /api/wifi/snapshot HTTP/1.1\r\n\r\n");
  EXPECT_EQ(erreur.substr(0, erreur.find("\r\n")), "HTTP/1.1 401 Unauthorized");
  EXPECT_TRUE(erreur.ends_with(R"({"erreur":"Jeton de session manquant.","ok":false})"));
}

TEST_F(WifiHttp, ConnexionsFermeesSansReponse) {
  // The first case sends 70,000 bytes of one header, past the 65,535-byte limit on the header
  // section, before any blank line appears.
  const std::string cas[] = {
      "GET / HTTP/1.1\r\nX-Long: " + std::string(70'000, 'a'),  // header section never ends within 65,535 bytes
      "GET\r\n\r\n",                                             // request line without target
      "\r\n\r\n",                                                // empty request line
      "GET / HTTP/1.1\r\nHost: x\r\n",                          // peer stops before the blank line
  };
  // Half-closing the sending side after writing lets the server see end of input instead of
  // waiting for more bytes.
  for (const auto& brut : cas) {
    const int fd = connecter(port);
    ASSERT_GE(fd, 0);
    envoyer(fd, brut);
    ::shutdown(fd, kFinEnvoi);
    // The first 20 bytes name the failing case without printing 70,000 bytes.
    EXPECT_EQ(toutLire(fd), "") << brut.substr(0, 20);
    fermerSocket(fd);
  }
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);  // the server goes on
}

TEST_F(WifiHttp, LongueurDuCorps) {
  // The answer tells which body the handler saw ("Code PIN incorrect." = the account was found).
  struct Cas {
    std::string enTetes;
    std::string corps;
    int code;
    std::string erreur;
  };
  // connu is 21 bytes long, which is 0x15, the chunk size written as "15" in the chunked case.
  const std::string connu = R"({"identifiant":"awa"})";
  const std::string json = "Content-Type: application/json\r\n";
  // With a length of 21 the handler sees the whole JSON and finds the account, so the PIN check is
  // what fails. With 20 the closing brace is cut off, and "vingt" or a chunked body do not give
  // the handler this JSON, so the account is not found. Lengths of 5,000,000 or a 23-digit number
  // get 400 before any body is read.
  const Cas cas[] = {
      {json + "Content-Length: " + std::to_string(connu.size()) + "\r\n", connu, 401, "Code PIN incorrect."},
      {json + "Content-Length: " + std::to_string(connu.size() - 1) + "\r\n", connu, 401,
       "Identifiant introuvable sur l'appareil maître."},  // cut at the length: not JSON any more
      {json + "Content-Length: vingt\r\n", connu, 401, "Identifiant introuvable sur l'appareil maître."},
      {json + "Transfer-Encoding: chunked\r\n", "15\r\n" + connu + "\r\n0\r\n\r\n", 401,
       "Identifiant introuvable sur l'appareil maître."},
      // Larger than any record: refused at once, the body left unread.
      {json + "Content-Length: 5000000\r\n", connu, 400, "Requête trop volumineuse pour l'appareil maître."},
      {json + "Content-Length: 99999999999999999999999\r\n", connu, 400, "Requête trop volumineuse pour l'appareil maître."},
  };
  for (const auto& c : cas) {
    // No Host line is sent, so only the body framing changes between rows.
    const auto r = decouper(echangeBrut(port, "POST /api/wifi/login HTTP/1.1\r\n" + c.enTetes + "\r\n" + c.corps));
    EXPECT_EQ(r.code, c.code) << c.enTetes;
    EXPECT_EQ(r.json().value("erreur", ""), c.erreur) << c.enTetes;
  }
}

TEST_F(WifiHttp, JetonDansLEnTeteAuthorization) {
  // Signs in with the operator account from snapshotBureau. The token that comes back is 64
  // characters long.
  const std::string jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  ASSERT_EQ(jeton.size(), 64u);
  struct Cas {
    std::string ligne;
    int code;
  };
  // The header name matches in any case, and extra spaces around the scheme and the token are
  // tolerated. The scheme is accepted as "Bearer" or "bearer" but not as "Basic" or "BEARER". With
  // two Authorization lines, the second one is the one used.
  const Cas cas[] = {
      {"Authorization: Bearer " + jeton, 200},
      {"authorization: bearer " + jeton, 200},
      {"AUTHORIZATION:   Bearer    " + jeton + "   ", 200},
      {"Authorization: Basic " + jeton, 401},
      {"Authorization: BEARER " + jeton, 401},
      {"Authorization: Bearer " + jeton + "\r\nAuthorization: Bearer autre", 401},  // the later line wins
  };
  for (const auto& c : cas) {
    const auto r = decouper(echangeBrut(port, "GET /api/wifi/snapshot HTTP/1.1\r\n" + c.ligne + "\r\n\r\n"));
    EXPECT_EQ(r.code, c.code) << c.ligne;
  }
}

TEST(WifiHote, NomsQuiDesignentCetteMachine) {
  struct Cas {
    const char* hote;
    bool accepte;
  };
  // Accepted are IP literals with an optional port, bracketed IPv6 addresses, localhost and names
  // under .localhost, and the machine name in any case, alone, with .local, or with a trailing
  // dot. Names that only contain the machine name or localhost are refused, as are malformed IPv4
  // addresses, empty hosts, bad ports and unclosed or non-address brackets.
  const Cas cas[] = {
      {"192.168.1.20:47820", true},   {"127.0.0.1", true},          {"[::1]:47820", true},
      {"[fe80::1]", true},            {"localhost", true},          {"LOCALHOST:80", true},
      {"app.localhost", true},        {"poste-accueil", true},      {"Poste-Accueil.local:47820", true},
      {"poste-accueil.local.", true}, {"poste-accueil.bureau.lan", false},
      {"evil.example", false},        {"poste-accueil.evil.example", false}, {"localhost.evil.example", false},
      {"127.0.0.1.nip.io", false},    {"1.2.3", false},             {"256.1.1.1", false},
      {"", false},                    {":47820", false},            {"poste-accueil:80x", false},
      {"[::1", false},                {"[::1]x", false},            {"[evil.example]", false},
  };
  for (const auto& c : cas) EXPECT_EQ(hoteAutorise(c.hote, "Poste-Accueil"), c.accepte) << c.hote;
  // A host name given with its domain answers to that name and to its first label.
  EXPECT_TRUE(hoteAutorise("poste.bureau.lan", "poste.bureau.lan"));
  EXPECT_TRUE(hoteAutorise("poste.local", "poste.bureau.lan"));
  EXPECT_FALSE(hoteAutorise("bureau.lan", "poste.bureau.lan"));
  // With an empty machine name, a bare name matches nothing.
  EXPECT_FALSE(hoteAutorise("poste", ""));
}

TEST(WifiHttpHote, NomDHoteEtrangerRefuse) {
  RuntimeTest t;
  // Set before demarrer so that the server compares Host lines against this name.
  t.runtime.nomMachine = "poste-accueil";
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::string p = std::to_string(port);
  struct Cas {
    std::string hote;  // "" = no Host line
    int code;
  };
  // A request with no Host line at all is accepted.
  const Cas cas[] = {
      {"", 200},
      {"127.0.0.1:" + p, 200},
      {"localhost:" + p, 200},
      {"Poste-Accueil.local:" + p, 200},
      {"poste-accueil:" + p, 200},
      {"evil.example:" + p, 403},          // a page of another site that pointed its name at this machine
      {"poste-accueil.evil.example", 403},
  };
  for (const auto& c : cas) {
    const std::string ligne = c.hote.empty() ? "" : "Host: " + c.hote + "\r\n";
    // The host check covers page routes and the join page as well as the API.
    for (const char* cible : {"/api/wifi/info", "/", "/rejoindre-equipe?invite=111111"}) {
      const auto r = decouper(echangeBrut(port, "GET " + std::string(cible) + " HTTP/1.1\r\n" + ligne + "\r\n"));
      EXPECT_EQ(r.code, c.code) << c.hote << " " << cible;
      if (c.code == 403) {
        // The refusal body is JSON even on page paths.
        EXPECT_EQ(r.json().value("erreur", ""), "Nom d'hôte non reconnu par l'appareil maître.");
      }
    }
  }
  // Through a foreign name, even the sign-in is refused before it is read.
  const std::string corps = R"({"identifiant":"awa","pin_hash_hex":"pin-awa","mot_de_passe_hash_hex":"mdp-awa"})";
  // The credentials are valid, yet the foreign Host alone yields 403.
  const auto etranger = decouper(echangeBrut(port, "POST /api/wifi/login HTTP/1.1\r\nHost: evil.example\r\n"
                                                   "Content-Type: application/json\r\nContent-Length: " +
                                                       std::to_string(corps.size()) + "\r\n\r\n" + corps));
  EXPECT_EQ(etranger.code, 403);
}

TEST_F(WifiHttp, CorpsDeRequeteEnJsonSeulement) {
  // Another site's page can post plain text or a form without the browser asking anything first.
  const std::string corps = R"({"identifiant":"awa","pin_hash_hex":"pin-awa","mot_de_passe_hash_hex":"mdp-awa"})";
  struct Cas {
    std::string typeLigne;
    int code;
  };
  // Missing or non-JSON content types get 400. The media type is matched in any case and may carry
  // parameters.
  const Cas cas[] = {
      {"Content-Type: text/plain\r\n", 400},
      {"Content-Type: application/x-www-form-urlencoded\r\n", 400},
      {"Content-Type: multipart/form-data; boundary=x\r\n", 400},
      {"", 400},
      {"Content-Type: application/json\r\n", 200},
      {"content-type: Application/Json; charset=UTF-8\r\n", 200},
  };
  for (const auto& c : cas) {
    // The same login body is posted to each of the three routes.
    for (const char* chemin : {"/api/wifi/login", "/api/wifi/rejoindre", "/api/wifi/mutate"}) {
      const auto r = decouper(echangeBrut(port, "POST " + std::string(chemin) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                                    c.typeLigne + "Content-Length: " + std::to_string(corps.size()) +
                                                    "\r\n\r\n" + corps));
      if (c.code == 400) {
        EXPECT_EQ(r.code, 400) << c.typeLigne << chemin;
        EXPECT_EQ(r.json().value("erreur", ""), "Contenu JSON attendu par l'appareil maître.") << c.typeLigne << chemin;
      } else {
        // For accepted types, only the absence of the content-type error is checked, since the
        // three routes answer the same body in their own ways.
        EXPECT_NE(r.json().value("erreur", ""), "Contenu JSON attendu par l'appareil maître.") << c.typeLigne << chemin;
      }
    }
  }
  // Signing out carries no body: no content type needed.
  EXPECT_EQ(decouper(echangeBrut(port, "POST /api/wifi/logout HTTP/1.1\r\n\r\n")).code, 200);
}

TEST(WifiHttpErreurs, ExceptionEcriteSurLaSortieDErreur) {
  // A failure inside a connection's thread is answered 500 and written where the operator sees it,
  // instead of vanishing.
  RuntimeTest t;
  // Replaced before demarrer, so every file lookup the server makes throws.
  t.runtime.chercherFichierFront = [](std::string_view) -> std::optional<FichierFront> {
    throw std::runtime_error("magasin illisible");
  };
  const std::uint16_t port = t.demarrer(snapshotBureau());
  // Standard error is captured only around the one request, so the output checked is the server's
  // report of that request.
  testing::internal::CaptureStderr();
  const auto r = requete(port, "GET", "/favicon.svg");
  const std::string sortie = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.code, 500);
  // The report reads "method path : exception message".
  EXPECT_NE(sortie.find("GET /favicon.svg : magasin illisible"), std::string::npos) << sortie;
  // The info route does not use the file lookup, so it still answers after the failure.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);  // the server goes on
}
