// The data key commands against a real gnome-keyring, each run in a private D-Bus session of its own
// (scripts/trousseau-essai.sh) through the command tool: a round trip, a wrapping key that outlives
// the session, another keyring that refuses the blob, and no keyring at all that gives "indisponible".
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fichiers/encodage_base64.hpp"

namespace okavix {
namespace {

using fichiers::encoderBase64;

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kScript = std::string(OKAVIX_SOURCE_DIR) + "/scripts/trousseau-essai.sh";

bool outilPresent(const std::string& nom) { return std::system(("command -v " + nom + " >/dev/null 2>&1").c_str()) == 0; }

/** Runs a shell command line; its standard output. */
std::string sortieDe(const std::string& ligne) {
  std::string sortie;
  FILE* tube = popen(ligne.c_str(), "r");
  if (tube == nullptr) return sortie;
  std::array<char, 4096> tampon{};
  while (std::fgets(tampon.data(), static_cast<int>(tampon.size()), tube)) sortie += tampon.data();
  pclose(tube);
  return sortie;
}

std::string guillemets(const std::string& texte) { return "'" + texte + "'"; }

class TrousseauSysteme : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* outil : {"dbus-run-session", "gnome-keyring-daemon", "dbus-send"}) {
      if (!outilPresent(outil)) GTEST_SKIP() << outil << " est absent : make deps-system installe gnome-keyring et dbus.";
    }
    racine_ = fs::temp_directory_path() / ("okavix-trousseau-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(racine_);
    fs::create_directories(racine_);
  }
  void TearDown() override {
    if (!racine_.empty()) fs::remove_all(racine_);
  }

  /** A user folder of its own (HOME with its XDG folders), as another account or computer has. */
  std::string environnement(const std::string& nom) {
    const fs::path home = racine_ / nom;
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    return "env -u DBUS_SESSION_BUS_ADDRESS HOME=" + guillemets(home.string()) + " XDG_DATA_HOME=" +
           guillemets((home / ".local/share").string()) + " XDG_CONFIG_HOME=" + guillemets((home / ".config").string()) +
           " XDG_CACHE_HOME=" + guillemets((home / ".cache").string()) + " XDG_RUNTIME_DIR=" +
           guillemets((home / "run").string()) + " ";
  }

  /** Sends calls to the command tool and reads one answer per call. */
  std::vector<json> appeler(const std::string& prefixe, const std::vector<json>& appels) {
    const fs::path entree = racine_ / "appels.jsonl";
    {
      std::ofstream f(entree);
      for (const auto& a : appels) f << a.dump() << "\n";
    }
    const std::string sortie = sortieDe(prefixe + guillemets(OKAVIX_CMD_PATH) + " < " + guillemets(entree.string()) + " 2>/dev/null");
    std::vector<json> reponses;
    std::istringstream lignes(sortie);
    std::string ligne;
    while (std::getline(lignes, ligne)) reponses.push_back(json::parse(ligne, nullptr, false));
    EXPECT_EQ(reponses.size(), appels.size()) << sortie;
    return reponses;
  }

  /** In a private bus with this account's keyring (kept in its HOME from one session to the next). */
  std::vector<json> avecTrousseau(const std::string& compte, const std::vector<json>& appels) {
    const std::string home = (racine_ / compte).string();
    return appeler(environnement(compte) + guillemets(kScript) + " --home " + guillemets(home) + " ", appels);
  }

  /** The answer of a call as JSON (the commands answer JSON text); null when the call failed. */
  static json valeur(const json& reponse) {
    if (!reponse.contains("ok") || !reponse["ok"].is_string()) return json();
    return json::parse(reponse["ok"].get<std::string>(), nullptr, false);
  }

  fs::path racine_;
};

json proteger(const std::string& cle) { return {{"cmd", "proteger_cle"}, {"args", {{"cleBase64", encoderBase64(cle)}}}}; }
json deproteger(const std::string& blob) { return {{"cmd", "deproteger_cle"}, {"args", {{"blobBase64", blob}}}}; }

const std::string kCle = "0123456789abcdef0123456789ABCDEF";

TEST_F(TrousseauSysteme, AllerRetourDansLeTrousseauDuCompteEtRefusAilleurs) {
  const auto premiere = avecTrousseau("compte", {proteger(kCle)});
  ASSERT_EQ(premiere.size(), 1u);
  const json protegee = valeur(premiere[0]);
  ASSERT_EQ(protegee.value("ok", false), true) << premiere[0].dump();
  const std::string blob = protegee.at("blobBase64");
  EXPECT_EQ(blob.find(encoderBase64(kCle)), std::string::npos);

  // Another session of the same account: the wrapping key lives in the keyring on disk.
  const auto suivante = avecTrousseau("compte", {deproteger(blob), proteger(kCle)});
  ASSERT_EQ(suivante.size(), 2u);
  EXPECT_EQ(valeur(suivante[0]), (json{{"ok", true}, {"cleBase64", encoderBase64(kCle)}})) << suivante[0].dump();
  const json seconde = valeur(suivante[1]);
  EXPECT_EQ(seconde.value("ok", false), true);
  EXPECT_NE(seconde.value("blobBase64", ""), blob);

  // Another account (another HOME, another keyring), with or without a key of its own.
  const auto ailleurs = avecTrousseau("autre-compte", {deproteger(blob), proteger(kCle), deproteger(blob)});
  ASSERT_EQ(ailleurs.size(), 3u);
  EXPECT_EQ(valeur(ailleurs[0]).value("raison", ""), "refuse") << ailleurs[0].dump();
  EXPECT_EQ(valeur(ailleurs[1]).value("ok", false), true) << ailleurs[1].dump();
  EXPECT_EQ(valeur(ailleurs[2]).value("raison", ""), "refuse") << ailleurs[2].dump();
}

TEST_F(TrousseauSysteme, SansBusDeSessionLaReponseEstIndisponible) {
  const std::string sansBus =
      environnement("sans-bus") + "DBUS_SESSION_BUS_ADDRESS=unix:path=" + guillemets((racine_ / "aucun-bus").string()) + " ";
  const auto reponses = appeler(sansBus, {proteger(kCle), deproteger(encoderBase64(std::string(69, '\x01')))});
  ASSERT_EQ(reponses.size(), 2u);
  for (const auto& r : reponses) {
    EXPECT_EQ(valeur(r).value("raison", ""), "indisponible") << r.dump();
  }
}

TEST_F(TrousseauSysteme, UnBusQuiNeRepondJamaisDonneIndisponible) {
  // A socket that takes connections and never says a word: without a bound, the call would hang.
  const fs::path chemin = racine_ / "bus-muet.sock";
  const int muet = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(muet, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::snprintf(adresse.sun_path, sizeof adresse.sun_path, "%s", chemin.c_str());
  ASSERT_EQ(::bind(muet, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(muet, 8), 0);
  const auto reponses = appeler(environnement("bus-muet") + "DBUS_SESSION_BUS_ADDRESS=unix:path=" + guillemets(chemin.string()) + " ",
                                {proteger(kCle)});
  ::close(muet);
  ASSERT_EQ(reponses.size(), 1u);
  EXPECT_EQ(valeur(reponses[0]).value("raison", ""), "indisponible") << reponses[0].dump();
}

}  // namespace
}  // namespace okavix
