// The update commands against a real HTTPS server on 127.0.0.1, through the real curl program
// (serveur_maj_essai.hpp): what is fetched, what is refused, what stays on disk, what is started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "mises_a_jour/commandes_maj.hpp"
#include "mises_a_jour/curl_maj.hpp"
#include "platform/empreinte_sha256.hpp"
#include "mises_a_jour/installeur_maj.hpp"
#include "serveur_maj_essai.hpp"

using namespace okavix::mises_a_jour;
using essai_maj::ecrire;
using essai_maj::lireTout;
using nlohmann::json;
namespace fs = std::filesystem;

using okavix::Resultat;

namespace {

/** A file with our package's signature: an "ar" archive whose first member is debian-binary. */
std::string paquetDebian() {
  std::string paquet = "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n";
  paquet += "control.tar.xz  1700000000  0     0     100644  3000      `\n";
  paquet.resize(3100, 'x');
  return paquet;
}

const std::string kManifeste = "https://www.okavix.app/wp-json/okavix/v2/update/manifest";
const std::string kManifesteSecours = "https://okavix.app/index.php?rest_route=/okavix/v2/update/manifest";

class MisesAJourHttps : public ::testing::Test {
 protected:
  essai_maj::ServeurMajEssai serveur;
  const std::string installeur = paquetDebian();
  const std::string empreinte = okavix::plateforme::empreinteSha256(installeur);

  /** Serves `contenu` under `nom` and downloads it from `chemin` (the path after the host). */
  Resultat<std::string> telecharger(const std::string& chemin, const std::string& nom, const std::string& attendue) {
    return telechargerEtLancerMaj({"https://www.okavix.app/" + chemin, nom, attendue});
  }
};

}  // namespace

TEST_F(MisesAJourHttps, ManifesteCorpsEtStatut) {
  ecrire(serveur.servi() / "manifeste.json", "\n  {\"ok\":true,\"latest_version\":\"2.2.0\"}  \n");
  const auto reponse = verifierManifesteMajHttp(kManifeste + "?app=jurivex&current=2.1.0&platform=linux");
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();
  // Keys in the order the front end documents them.
  EXPECT_EQ(reponse.valeur(), R"({"status":200,"body":"{\"ok\":true,\"latest_version\":\"2.2.0\"}","error":""})");

  // An HTTP error status is an answer, not a failure: the front end tries its next address.
  const auto erreurHttp = verifierManifesteMajHttp(kManifesteSecours + "&app=x");
  ASSERT_TRUE(erreurHttp.ok());
  EXPECT_EQ(json::parse(erreurHttp.valeur()), (json{{"status", 503}, {"body", "Service indisponible"}, {"error", ""}}));

  const auto appels = serveur.appelsCurl();
  ASSERT_EQ(appels.size(), 2u);
  auto attendus = argumentsManifeste(kManifeste + "?app=jurivex&current=2.1.0&platform=linux");
  attendus.erase(attendus.begin());  // the program's own name
  EXPECT_EQ(appels[0], attendus);
}

// A redirect to plain http, or an answer over the size limit, is a failed fetch: status 0 and
// curl's error, never the body (the manifest is read whole into memory).
TEST_F(MisesAJourHttps, ManifesteHttpsSeulementEtLimiteEnTaille) {
  ecrire(serveur.servi() / "manifeste.json", R"({"ok":true,"latest_version":"9.9.9"})");
  for (const std::string suite : {"?vers-http", "?trop-gros"}) {
    const auto reponse = verifierManifesteMajHttp(kManifeste + suite);
    ASSERT_TRUE(reponse.ok()) << suite;
    const json lue = json::parse(reponse.valeur());
    EXPECT_EQ(lue["status"], 0) << suite;
    EXPECT_EQ(lue["body"], "") << suite;
    EXPECT_NE(lue["error"], "") << suite;
  }
}

TEST_F(MisesAJourHttps, ManifesteSansServeurDonneLErreurDeCurl) {
  serveur.arreter();
  const auto reponse = verifierManifesteMajHttp(kManifeste);
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();
  const json lue = json::parse(reponse.valeur());
  EXPECT_EQ(lue["status"], 0);
  EXPECT_EQ(lue["body"], "");
  EXPECT_TRUE(lue["error"].get<std::string>().starts_with("curl: (7)")) << lue["error"];
}

TEST_F(MisesAJourHttps, SansProgrammeCurl) {
  setenv("PATH", (serveur.dossier() / "vide").c_str(), 1);  // restored by the fixture
  const auto manifeste = verifierManifesteMajHttp(kManifeste);
  ASSERT_TRUE(manifeste.ok()) << manifeste.erreur();
  EXPECT_EQ(json::parse(manifeste.valeur()),
            (json{{"status", 0}, {"body", ""}, {"error", "curl: " + okavix::plateforme::texteErreurSysteme(ENOENT)}}));
  const auto telechargement = telecharger("installeur", "setup", empreinte);
  ASSERT_FALSE(telechargement.ok());
  EXPECT_EQ(telechargement.erreur(),
            std::string(kTelechargementImpossible) + okavix::plateforme::texteErreurSysteme(ENOENT));
  EXPECT_TRUE(serveur.fichiersUpdates().empty());
}

TEST_F(MisesAJourHttps, DestinationsRefuseesAvantToutProcessus) {
  const auto manifeste = verifierManifesteMajHttp("https://exemple.com/wp-json/okavix/v2/update/manifest");
  ASSERT_FALSE(manifeste.ok());
  EXPECT_EQ(manifeste.erreur(), kRefusManifeste);
  const auto majuscules = verifierManifesteMajHttp("HTTPS://www.okavix.app/wp-json/okavix/v2/update/manifest");
  ASSERT_FALSE(majuscules.ok());
  EXPECT_EQ(majuscules.erreur(), kRefusManifeste);
  for (const std::string url : {"http://www.okavix.app/installeur", "https://exemple.com/installeur"}) {
    const auto telechargement = telechargerEtLancerMaj({url, "setup", empreinte});
    ASSERT_FALSE(telechargement.ok()) << url;
    EXPECT_EQ(telechargement.erreur(), kRefusTelechargement) << url;
  }
  const auto courte = telecharger("installeur", "setup", empreinte.substr(1));
  ASSERT_FALSE(courte.ok());
  EXPECT_EQ(courte.erreur(), kEmpreinteAttendueInvalide);
  EXPECT_TRUE(serveur.appelsCurl().empty());
  EXPECT_FALSE(fs::exists(serveur.updates()));
}

TEST_F(MisesAJourHttps, EchecsSupprimesSansTrace) {
  std::string court = installeur.substr(0, 500);
  ecrire(serveur.servi() / "court", court);
  ecrire(serveur.servi() / "installeur", installeur);
  struct Cas {
    const char* chemin;
    std::string attendue;
    std::string_view erreur;
  };
  const Cas cas[] = {
      {"absent", empreinte, kTelechargementInterrompu},
      {"court", okavix::plateforme::empreinteSha256(court), kInstalleurInvalide},
      {"installeur", okavix::plateforme::empreinteSha256("autre chose"), kEmpreinteRefusee},
      // https only, redirects included: the same file over plain http is never taken.
      {"vers-http/installeur", empreinte, kTelechargementInterrompu},
      // An answer larger than the limit is refused on its announced length.
      {"trop-gros", empreinte, kTelechargementInterrompu},
  };
  for (const auto& c : cas) {
    // An unchecked file left under the installer's name by an older download must go as well.
    fs::create_directories(serveur.updates());
    ecrire(serveur.updates() / "setup.deb", "ancien");
    const auto reponse = telecharger(c.chemin, "setup", c.attendue);
    ASSERT_FALSE(reponse.ok()) << c.chemin;
    EXPECT_EQ(reponse.erreur(), c.erreur) << c.chemin;
    EXPECT_TRUE(serveur.fichiersUpdates().empty()) << c.chemin;
  }
  EXPECT_FALSE(fs::exists(serveur.temoin()));
}

TEST_F(MisesAJourHttps, InstalleurVerifieDeplaceEtLanceApresRedirection) {
  ecrire(serveur.servi() / "installeur", installeur);
  // Leftover of a download cut short by a closed program.
  fs::create_directories(serveur.updates());
  ecrire(serveur.updates() / (".Setup_2.2.0.deb.123-1" + std::string(kSuffixeTemporaire)), "coupé");

  const auto reponse = telecharger("redirige/installeur", "Setup_2.2.0", "  " + empreinte + " ");
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();
  const fs::path cible = serveur.updates() / "Setup_2.2.0.deb";
  const json attendu{{"ok", true},
                     {"path", cible.string()},
                     {"sha256", empreinte},
                     {"message", messageInstalleurLance(okavix::plateforme::kTypeInstalleur)}};
  EXPECT_EQ(json::parse(reponse.valeur()), attendu);
  // Handed to the system's opener as one argument: the package's full path.
  EXPECT_TRUE(serveur.installeurLance());
  EXPECT_EQ(lireTout(serveur.temoin()), cible.string());
  EXPECT_EQ(serveur.fichiersUpdates(), std::vector<std::string>{"Setup_2.2.0.deb"});
  EXPECT_EQ(lireTout(cible), installeur);
  // Data for the package installer, not a program: it never becomes executable.
  EXPECT_EQ(fs::status(cible).permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
            fs::perms::none);

  const auto appels = serveur.appelsCurl();
  ASSERT_EQ(appels.size(), 1u);
  ASSERT_EQ(appels[0].size(), 17u);
  const fs::path temporaire = appels[0][15];  // after "-o"
  EXPECT_EQ(temporaire.parent_path(), serveur.updates());
  EXPECT_NE(temporaire, cible);  // curl never writes under the installer's name
}

TEST_F(MisesAJourHttps, UnSeulTelechargementALaFois) {
  ecrire(serveur.servi() / "installeur", installeur);
  auto premier = std::async(std::launch::async, [&] { return telecharger("lent/installeur", "Setup", empreinte); });
  for (int i = 0; i < 200 && serveur.appelsCurl().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_EQ(serveur.appelsCurl().size(), 1u);

  const auto second = telecharger("installeur", "Autre", empreinte);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.erreur(), kTelechargementEnCours);
  // While the first one runs, nothing carries the installer's name yet.
  EXPECT_FALSE(fs::exists(serveur.updates() / "Setup.deb"));

  const auto reponse = premier.get();
  ASSERT_TRUE(reponse.ok()) << reponse.erreur();
  EXPECT_EQ(serveur.appelsCurl().size(), 1u);
  EXPECT_TRUE(serveur.installeurLance());
  // The flag is released: the next download runs (and its installer has written before the test ends).
  fs::remove(serveur.temoin());
  EXPECT_TRUE(telecharger("installeur", "Autre", empreinte).ok());
  EXPECT_TRUE(serveur.installeurLance());
}

// The same commands answer through okavix-cmd, as task commands of the one table.
TEST_F(MisesAJourHttps, ParLOutilDeCommande) {
  ecrire(serveur.servi() / "manifeste.json", R"({"ok":false,"message":"Rien"})");
  ecrire(serveur.servi() / "installeur", installeur);
  const fs::path entree = serveur.dossier() / "entree.jsonl";
  ecrire(entree, json{{"cmd", "plateforme_hote"}, {"args", json::object()}}.dump() + "\n" +
                     json{{"cmd", "verifier_manifeste_maj_http"}, {"args", {{"url", kManifeste}}}}.dump() + "\n" +
                     json{{"cmd", "telecharger_et_lancer_maj_exe"},
                          {"args", {{"url", "https://okavix.app/installeur"}, {"nomFichier", ""}, {"sha256Attendu", empreinte}}}}
                         .dump() +
                     "\n");
  const std::string ligne = std::string("'") + OKAVIX_CMD_PATH + "' < '" + entree.string() + "'";
  FILE* tube = popen(ligne.c_str(), "r");
  ASSERT_NE(tube, nullptr);
  std::string sortie;
  char tampon[4096];
  while (const std::size_t lu = fread(tampon, 1, sizeof tampon, tube)) sortie.append(tampon, lu);
  ASSERT_EQ(pclose(tube), 0);

  std::istringstream lignes(sortie);
  std::vector<json> reponses;
  for (std::string l; std::getline(lignes, l);) reponses.push_back(json::parse(l));
  ASSERT_EQ(reponses.size(), 3u) << sortie;
  EXPECT_EQ(reponses[0]["ok"], "linux");
  EXPECT_EQ(json::parse(reponses[1]["ok"].get<std::string>()),
            (json{{"status", 200}, {"body", R"({"ok":false,"message":"Rien"})"}, {"error", ""}}));
  const json installe = json::parse(reponses[2]["ok"].get<std::string>());
  EXPECT_EQ(installe["path"], (serveur.updates() / "okavix-update-setup.deb").string());
  EXPECT_TRUE(serveur.installeurLance());
}
