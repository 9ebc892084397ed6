// Attacks on the server's shared resources from many loopback addresses, bounded in count and time:
// connection slots, memory held by slow readers and by bodies being parsed, the session list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "wifi/etat/fichier_etat.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

using Chrono = std::chrono::steady_clock;

/** This process's resident memory in MiB (0 where /proc is missing: the memory checks are skipped). */
std::size_t memoireResidenteMio() {
  std::ifstream statut("/proc/self/status");
  for (std::string ligne; std::getline(statut, ligne);) {
    if (ligne.rfind("VmRSS:", 0) == 0) return std::stoul(ligne.substr(6)) / 1024;
  }
  return 0;
}

/** Samples the resident memory every few milliseconds while it lives; `pic()` is the highest seen. */
class SuiviMemoire {
 public:
  SuiviMemoire() : fil_([this] {
      while (!fin_.load()) {
        pic_ = std::max(pic_.load(), memoireResidenteMio());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }) {}
  ~SuiviMemoire() { arreter(); }
  std::size_t arreter() {
    fin_ = true;
    if (fil_.joinable()) fil_.join();
    return pic_.load();
  }

 private:
  std::atomic<bool> fin_{false};
  std::atomic<std::size_t> pic_{0};
  std::thread fil_;
};

/** Idle connections that never finish their header section, `parAdresse` from each of `adresses` addresses. */
std::vector<int> occuper(std::uint16_t port, int adresses, int parAdresse, int premiere = 0) {
  std::vector<int> fds;
  for (int a = 0; a < adresses; ++a) {
    const std::string source = adresseAppareil(premiere + a);
    for (int i = 0; i < parAdresse; ++i) {
      const int fd = connecter(port, 3000, source.c_str());
      if (fd < 0) continue;
      envoyer(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
      fds.push_back(fd);
    }
  }
  return fds;
}

/** How many of six requests of a device that behaves are answered while the attack holds. */
int reponsesAuLegitime(std::uint16_t port) {
  int servies = 0;
  for (int i = 0; i < 6; ++i) servies += requete(port, "GET", "/api/wifi/info", std::nullopt, {}, 2000, "127.0.200.1").code == 200;
  return servies;
}

}  // namespace

TEST(WifiAttaques, LesCreneauxSontPartagesEntreLesAdresses) {
  struct Cas {
    const char* nom;
    int adresses;
    int parAdresse;
  };
  // Sixteen addresses each at their own bound fill every slot; 500 addresses with one idle connection each.
  for (const Cas& cas : {Cas{"16 x 16", 16, 16}, Cas{"500 x 1", 500, 1}}) {
    RuntimeTest t;
    const std::uint16_t port = t.demarrer(snapshotBureau());
    const std::vector<int> attaque = occuper(port, cas.adresses, cas.parAdresse);
    EXPECT_EQ(reponsesAuLegitime(port), 6) << cas.nom;
    {
      std::lock_guard verrou(t.runtime.verrouSockets);
      EXPECT_LE(t.runtime.connexionsEnService, t.runtime.options.connexionsMax) << cas.nom;
    }
    // Evicted connections are shut at once but leave when their thread next runs: on a busy
    // machine that can take a moment (bounded wait).
    for (int i = 0; i < 50 && t.runtime.connexionsOuvertes.load() > t.runtime.options.connexionsMax + 6; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(t.runtime.connexionsOuvertes.load(), t.runtime.options.connexionsMax + 6) << cas.nom;
    for (int fd : attaque) fermerSocket(fd);
    EXPECT_TRUE(attendreConnexions(t.runtime, 0)) << cas.nom;
  }
}

TEST(WifiAttaques, EnTeteInacheveeFermeeApresSonDelai) {
  // A connection that never completes its header section gives its slot back after the header's
  // own short deadline, long before the whole request's.
  RuntimeTest t;
  t.runtime.options.delaiEnTeteMs = 300;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const int fd = connecter(port, 5000, "127.0.3.1");
  ASSERT_GE(fd, 0);
  envoyer(fd, "GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  const auto debut = Chrono::now();
  EXPECT_EQ(toutLire(fd), "");  // closed without an answer
  EXPECT_LT(Chrono::now() - debut, std::chrono::seconds(3));
  fermerSocket(fd);
  // A request sent whole is unaffected by the short deadline, its body included.
  const auto r = requete(port, "POST", "/api/wifi/login",
                         Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}});
  EXPECT_EQ(r.code, 200);
}

TEST(WifiAttaques, LecteursLentsDeCopiesSuccessivesRestentDansLeBudget) {
  // Slow readers from sixteen addresses, with a change before each read: each would keep its own copy
  // of 4 MB registers. The copies left behind count in the budget; their readers are dropped first.
  RuntimeTest t;
  t.runtime.options.octetsEnMemoireMax = 16u << 20;
  Json snapshot = snapshotBureau();
  Json& fiches = snapshot["tables"][kEcoutes];
  for (int i = 0; i < 10'000; ++i) fiches.push_back({{"id", "f" + std::to_string(i)}, {"objet", std::string(400, static_cast<char>('a' + i % 26))}});
  const std::uint16_t port = t.demarrer(snapshot);
  const std::string jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
  ASSERT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).code, 200);
  const std::size_t avant = memoireResidenteMio();

  SuiviMemoire suivi;
  std::vector<int> lecteurs;
  for (int i = 0; i < 48; ++i) {
    const Json m{{"op_uuid", "op-" + std::to_string(i)}, {"type", "upsert"}, {"table", kEcoutes},
                 {"record", {{"id", "n" + std::to_string(i)}}}};
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", m, jeton).code, 200);
    const std::string source = adresseAppareil(i % 16);
    const int fd = connecter(port, 5000, source.c_str(), 4096);
    ASSERT_GE(fd, 0);
    envoyer(fd, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
    lecteurs.push_back(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the answer has started
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::size_t pic = suivi.arreter();
  // A device that reads at once still gets the whole registers.
  const auto r = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton, 5000, "127.0.200.2");
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json()["tables"][kEcoutes].size(), 10'049u);
  for (int fd : lecteurs) fermerSocket(fd);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
  // 48 copies of 4 MB would be 200 MB; the budget is 16 MiB, plus the copy being read and slack.
  if (avant > 0) {
    EXPECT_LT(pic - avant, 80u) << "avant " << avant << " Mio, pic " << pic << " Mio";
  }
}

TEST(WifiAttaques, CorpsAnalysesEnsembleRestentDansLeBudget) {
  // 256 bodies of 64 KiB from sixteen addresses, all completed at the same moment: JSON made of empty
  // objects, which parse into the largest trees. Their bytes and their parsed form share the budget.
  RuntimeTest t;
  t.runtime.options.octetsEnMemoireMax = 32u << 20;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  std::string corps = R"({"x":[{})";
  while (corps.size() < 64 * 1024 - 3) corps += ",{}";
  corps += "]}";
  const std::string entete = "POST /api/wifi/mutate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(corps.size()) + "\r\n\r\n";
  const std::size_t avant = memoireResidenteMio();
  std::vector<int> fds;
  for (int i = 0; i < 256; ++i) {
    const std::string source = adresseAppareil(i % 16);
    const int fd = connecter(port, 8000, source.c_str());
    ASSERT_GE(fd, 0);
    envoyer(fd, entete + corps.substr(0, corps.size() - 1));
    fds.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  SuiviMemoire suivi;
  {
    // The state lock is busy meanwhile (a large publish, a pull): parsed bodies wait for it.
    std::lock_guard occupe(t.runtime.verrou);
    for (int fd : fds) envoyer(fd, corps.substr(corps.size() - 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  int refuses = 0;
  for (int fd : fds) {
    const auto r = decouper(toutLire(fd));
    refuses += r.code == 401;  // no session: each body was read and parsed, then refused
    fermerSocket(fd);
  }
  const std::size_t pic = suivi.arreter();
  EXPECT_GT(refuses, 0);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
  EXPECT_EQ(t.runtime.octetsEnMemoire.load(), 0u);
  // Parsed all at once they take about 450 MB; the 32 MiB budget keeps the peak far below.
  if (avant > 0) {
    EXPECT_LT(pic - avant, 120u) << "avant " << avant << " Mio, pic " << pic << " Mio";
  }
}

TEST(WifiAttaques, LaListeDesSessionsResteBornee) {
  // One colleague signing in over and over from eight addresses: a bounded number of live sessions for
  // the account, none left behind once idle, and a state file that does not grow with the sign-ins.
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const auto sessionsDe = [&](const std::string& compteId) {
    std::lock_guard verrou(t.runtime.verrou);
    return std::count_if(t.runtime.etat.sessions.begin(), t.runtime.etat.sessions.end(),
                         [&](const Session& s) { return s.compteId == compteId; });
  };
  const std::string gerant = connexion(port, "gerant", "pin-gest", "mdp-gest");
  std::string derniere;
  for (int i = 0; i < 300; ++i) {
    const std::string source = adresseAppareil(i % 8);
    const auto r = requete(port, "POST", "/api/wifi/login",
                           Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}}, {},
                           5000, source.c_str());
    ASSERT_EQ(r.code, 200) << i;
    derniere = r.json().value("token", "");
  }
  EXPECT_LE(sessionsDe("c-oper"), static_cast<long>(kSessionsParCompteMax));
  EXPECT_EQ(sessionsDe("c-gest"), 1);  // another colleague's session is untouched
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, derniere).code, 200);
  EXPECT_EQ(requete(port, "GET", "/api/wifi/snapshot", std::nullopt, gerant).code, 200);
  const auto fichier = cheminFichierEtatApplication(t.dossier.chemin);
  ASSERT_TRUE(std::filesystem::exists(fichier));
  EXPECT_LT(std::filesystem::file_size(fichier), 16u * 1024);

  // Idle past the inactivity limit: gone at the next sign-in.
  t.maintenant += kInactiviteMaxMs + 1;
  connexion(port, "awa", "pin-awa", "mdp-awa");
  EXPECT_EQ(sessionsDe("c-oper"), 1);
  EXPECT_EQ(sessionsDe("c-gest"), 0);
}
