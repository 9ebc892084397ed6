// Rules of the update commands that need no network: destinations, curl argument vectors, the
// manifest output split, installer names and checks, digests, the updates folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mises_a_jour/commandes_maj.hpp"
#include "mises_a_jour/curl_maj.hpp"
#include "mises_a_jour/destinations_maj.hpp"
#include "platform/empreinte_sha256.hpp"
#include "mises_a_jour/installeur_maj.hpp"

using namespace okavix::mises_a_jour;
namespace fs = std::filesystem;
using okavix::plateforme::TypeInstalleur;

// Four manifest endpoints: both route styles on the www host, then both on the bare host. The test
// checks the order exactly.
TEST(DestinationsMaj, PrefixesDuManifesteDansLOrdre) {
  const std::vector<std::string> attendus{
      "https://www.okavix.app/wp-json/okavix/v2/update/manifest",
      "https://www.okavix.app/index.php?rest_route=/okavix/v2/update/manifest",
      "https://okavix.app/wp-json/okavix/v2/update/manifest",
      "https://okavix.app/index.php?rest_route=/okavix/v2/update/manifest",
  };
  EXPECT_EQ(prefixesManifeste(), attendus);
}

// A manifest URL must start with one of the four prefixes, so the v1 path is refused as a manifest
// yet allowed as a download. A download accepts any https path on the two hosts but needs a path
// after the host. Uppercase schemes, http, longer host names, "@" user-info, other subdomains and
// empty input are refused by both checks.
TEST(DestinationsMaj, ManifesteEtTelechargement) {
  struct Cas {
    const char* url;
    bool manifeste;
    bool telechargement;
  };
  const Cas cas[] = {
      {"https://www.okavix.app/wp-json/okavix/v2/update/manifest?app=jurivex&current=2.1.0", true, true},
      {"https://okavix.app/index.php?rest_route=/okavix/v2/update/manifest&app=x", true, true},
      {"HTTPS://okavix.app/index.php?rest_route=/okavix/v2/update/manifest&app=x", false, false},
      {"http://www.okavix.app/wp-json/okavix/v2/update/manifest", false, false},
      {"https://www.okavix.app/wp-json/okavix/v1/update/manifest", false, true},
      {"https://www.okavix.app.exemple.com/wp-json/okavix/v2/update/manifest", false, false},
      {"https://exemple.com/https://www.okavix.app/wp-json/okavix/v2/update/manifest", false, false},
      {"https://www.okavix.app/fichiers/setup.deb", false, true},
      {"https://okavix.app/setup", false, true},
      {"https://www.okavix.app", false, false},
      {"https://www.okavix.app@exemple.com/setup", false, false},
      {"https://boutique.okavix.app/setup", false, false},
      {"", false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(manifesteAutorise(c.url), c.manifeste) << c.url;
    EXPECT_EQ(telechargementAutorise(c.url), c.telechargement) << c.url;
  }
}

TEST(CurlMaj, VecteursDArguments) {
  // https only, redirects included, and a size limit: a redirect to http or an oversized answer
  // fails inside curl, before anything is read into memory.
  const std::string curl = okavix::plateforme::programmeDuSysteme("curl");
  // The URL is one vector element and its shell characters stay untouched, since no shell reads
  // it. The manifest call has curl append a newline and the HTTP status after the body. Its limits
  // are 1048576 bytes (1024×1024) and 12 seconds.
  const std::vector<std::string> manifeste{
      curl, "--silent", "--show-error", "--location", "--proto", "=https", "--proto-redir", "=https",
      "--max-filesize", "1048576", "--max-time", "12", "--user-agent", "OKAVIX-App/2.1",
      "-H", "Accept: application/json", "-w", "\n%{http_code}", "https://okavix.app/x; rm -rf ~"};
  EXPECT_EQ(argumentsManifeste("https://okavix.app/x; rm -rf ~"), manifeste);
  // The download uses --fail and writes to the "-o" path. Its limits are 1073741824 bytes (1024³)
  // and 180 seconds.
  const std::vector<std::string> telechargement{
      curl, "--fail", "--silent", "--show-error", "--location", "--proto", "=https", "--proto-redir", "=https",
      "--max-filesize", "1073741824", "--max-time", "180", "--user-agent",
      "OKAVIX-App/2.1", "-o", "/d/a b.deb", "https://okavix.app/$(id)"};
  EXPECT_EQ(argumentsTelechargement("/d/a b.deb", "https://okavix.app/$(id)"), telechargement);
}

// The output is split at its last newline. The trimmed last line is read as the status; the
// trimmed text before it is the body. Only digits with at most one leading "+" that fit in 16 bits
// count: "70000", "2x0", "-200" and "++200" give 0 but keep the body. With no newline at all, the
// whole text is the body and the status is 0.
TEST(CurlMaj, SortieDuManifeste) {
  struct Cas {
    std::string sortie;
    std::uint16_t status;
    std::string body;
  };
  const Cas cas[] = {
      {"{...}\n200", 200, "{...}"},
      {"  {\"ok\":true}\r\n \n 404 ", 404, "{\"ok\":true}"},
      {"ligne 1\nligne 2\n+503", 503, "ligne 1\nligne 2"},
      {"{\"ok\":true, \"coup", 0, "{\"ok\":true, \"coup"},  // cut before the status line
      {"{...}\n", 0, "{...}"},
      {"{...}\n70000", 0, "{...}"},
      {"{...}\n2x0", 0, "{...}"},
      {"{...}\n-200", 0, "{...}"},
      {"{...}\n++200", 0, "{...}"},
      {"\n000", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cas) {
    const auto lue = lireSortieManifeste(c.sortie);
    EXPECT_EQ(lue.status, c.status) << c.sortie;
    EXPECT_EQ(lue.body, c.body) << c.sortie;
  }
}

// Surrounding whitespace is trimmed and hex letters are lowercased. Length is not checked here: a
// 63-character input stays 63 characters.
TEST(InstalleurMaj, EmpreinteAttendue) {
  const std::string hex = "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789";
  EXPECT_EQ(normaliserEmpreinte("  " + hex + "\n"), "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
  EXPECT_EQ(normaliserEmpreinte(hex.substr(1)).size(), 63u);
}

// The type's extension is appended unless the name already ends with it in any case. So
// ".AppImage" gets ".deb" added. Empty or path-climbing names fall back to the default update name
// plus the extension, and "à" becomes "_".
TEST(InstalleurMaj, NomDuFichier) {
  const TypeInstalleur linux{"Paquet Linux", ".deb", "!<arch>\ndebian-binary"};
  const TypeInstalleur windows{"Installeur Windows", ".exe", "MZ"};
  struct Cas {
    // A reference is safe here because the array's entries bind to the two locals above, which
    // outlive the loop.
    const TypeInstalleur& type;
    const char* nom;
    const char* attendu;
  };
  const Cas cas[] = {
      {windows, "Setup_2.2.0", "Setup_2.2.0.exe"},
      {windows, "setup.EXE", "setup.EXE"},
      {windows, "", "okavix-update-setup.exe"},
      {linux, "okavix-jurivex_2.2.0_amd64", "okavix-jurivex_2.2.0_amd64.deb"},
      {linux, "OKAVIX.DEB", "OKAVIX.DEB"},
      {linux, "jurivex-2.2.0.AppImage", "jurivex-2.2.0.AppImage.deb"},
      {linux, "", "okavix-update-setup.deb"},
      {linux, "../../.bashrc", "okavix-update-setup.deb"},
      {linux, "Mise à jour", "Mise _ jour.deb"},
  };
  for (const auto& c : cas) EXPECT_EQ(nomInstalleur(c.nom, c.type), c.attendu) << c.nom;
}

TEST(InstalleurMaj, MessageDeLancement) {
  // Windows says "Installeur Windows" where Linux says "Paquet Linux"; both keep the data sentence.
  const std::string windows = messageInstalleurLance({"Installeur Windows", ".exe", "MZ"});
  const std::string linux = messageInstalleurLance({"Paquet Linux", ".deb", "!<arch>\ndebian-binary"});
  EXPECT_TRUE(windows.starts_with("Installeur Windows vérifié (SHA-256 conforme) et lancé. ")) << windows;
  EXPECT_TRUE(linux.starts_with("Paquet Linux vérifié (SHA-256 conforme) et lancé. ")) << linux;
  // From the first ". " onward the two messages are identical.
  EXPECT_EQ(windows.substr(windows.find(". ")), linux.substr(linux.find(". ")));
}

TEST(InstalleurMaj, TailleEnteteEmpreinte) {
  const TypeInstalleur& type = okavix::plateforme::kTypeInstalleur;
  // Builds a test file: the header, then padding with 'x' up to the given size. A header longer
  // than the size is truncated.
  auto fichier = [&](std::size_t taille, std::string_view entete) {
    std::string contenu(entete);
    contenu.resize(taille, 'x');
    return contenu;
  };
  struct Cas {
    const char* quoi;
    std::string contenu;
    bool bonneEmpreinte;
    const char* erreur;  // nullptr: accepted
  };
  const std::string html = "<!DOCTYPE html><html>" + std::string(5000, ' ') + "</html>";
#ifdef _WIN32
  const char* kEnteteAutreSysteme = "!<arch>\ndebian-binary";
#else
  const char* kEnteteAutreSysteme = "MZ";
#endif
  // Size (at least kTailleMinimale) and header are checked before the digest. A file with a wrong
  // header and a wrong digest reports kInstalleurInvalide, not kEmpreinteRefusee.
  const Cas cas[] = {
      {"installeur conforme", fichier(4096, type.entete), true, nullptr},
      {"taille minimale", fichier(kTailleMinimale, type.entete), true, nullptr},
      {"500 octets", fichier(500, type.entete), true, kInstalleurInvalide.data()},
      {"un octet de moins", fichier(kTailleMinimale - 1, type.entete), true, kInstalleurInvalide.data()},
      {"page HTML", html, true, kInstalleurInvalide.data()},
      {"exécutable d'un autre système", fichier(4096, kEnteteAutreSysteme), true, kInstalleurInvalide.data()},
      {"empreinte différente", fichier(4096, type.entete), false, kEmpreinteRefusee.data()},
      {"mauvais en-tête et empreinte", fichier(4096, "PK"), false, kInstalleurInvalide.data()},
      // An ELF program (the old Linux kind) or another "ar" archive is not our package.
      {"programme ELF", fichier(4096, "\x7f" "ELF"), true, kInstalleurInvalide.data()},
      {"autre archive ar", fichier(4096, "!<arch>\nlibokavix.a/"), true, kInstalleurInvalide.data()},
  };
  for (const auto& c : cas) {
    const std::string calculee = okavix::plateforme::empreinteSha256(c.contenu);
    // A wrong digest is simulated by using the digest of an unrelated string.
    const std::string attendue = c.bonneEmpreinte ? calculee : okavix::plateforme::empreinteSha256("autre");
    const auto controle = controlerInstalleur(c.contenu, calculee, attendue, type);
    if (c.erreur == nullptr) {
      EXPECT_TRUE(controle.ok()) << c.quoi;
    } else {
      ASSERT_FALSE(controle.ok()) << c.quoi;
      EXPECT_EQ(controle.erreur(), c.erreur) << c.quoi;
    }
  }
}

TEST(EmpreinteSha256, VecteursConnus) {
  // Well-known SHA-256 vectors for the empty input, "abc" and one million 'a' bytes, as lowercase
  // hex.
  EXPECT_EQ(okavix::plateforme::empreinteSha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(okavix::plateforme::empreinteSha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(okavix::plateforme::empreinteSha256(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(DossierMisesAJour, DonneesLocalesSinonTemporaire) {
  // The app's folder and its updates subfolder go under the local data folder, or under the
  // temporary folder when there is no data folder.
  EXPECT_EQ(dossierMisesAJour(fs::path("/home/u/.local/share"), "/tmp"), fs::path("/home/u/.local/share/OKAVIX/updates"));
  EXPECT_EQ(dossierMisesAJour(std::nullopt, "/tmp"), fs::path("/tmp/OKAVIX/updates"));
}
