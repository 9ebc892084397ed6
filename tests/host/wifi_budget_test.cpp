// The server's memory budget: what a body's parse tree may take is reserved before parsing, and the
// registers copies that slow readers hold count in the same budget, which is never passed. Memory
// figures themselves are measured by the benchmark (scripts/bench.d/attaques_wifi.sh).
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wifi/api/api_wifi.hpp"
#include "wifi/http/borne_analyse_json.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

/** `motif` repeated inside `debut` ... `fin` up to about `taille` bytes. */
std::string texteRepete(const std::string& debut, const std::string& motif, const std::string& fin, std::size_t taille) {
  std::string texte = debut + motif;
  while (texte.size() + motif.size() + 1 + fin.size() < taille) texte += "," + motif;
  return texte + fin;
}

/** Bytes of the heap in use (glibc), 0 elsewhere. */
std::size_t octetsTasEnUsage() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

/** The registers with `fiches` records of 400 characters: about 4 MB serialised for 10,000. */
Json bureauVolumineux(int fiches) {
  Json snapshot = snapshotBureau();
  Json& liste = snapshot["tables"][kEcoutes];
  for (int i = 0; i < fiches; ++i) {
    liste.push_back({{"id", "f" + std::to_string(i)}, {"objet", std::string(400, static_cast<char>('a' + i % 26))}});
  }
  return snapshot;
}

/** Watches the budget counter while it lives; `pic()` is the highest value seen. */
class SuiviBudget {
 public:
  explicit SuiviBudget(okavix::WifiRuntime& runtime)
      : fil_([this, &runtime] {
          while (!fin_.load()) {
            pic_ = std::max(pic_.load(), runtime.octetsEnMemoire.load());
            std::this_thread::yield();
          }
        }) {}
  ~SuiviBudget() { arreter(); }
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

}  // namespace

TEST(WifiBudget, LaBorneDAnalyseCouvreCeQueLArbreOccupe) {
  // Bodies that parse into the largest trees for their size, and ordinary ones: the reservation is
  // never less than what the parsed tree holds in the heap (its blocks and their headers).
  struct Cas {
    const char* nom;
    std::string corps;
  };
  const Cas cas[] = {
      {"objets vides", texteRepete(R"({"x":[)", "{}", "]}", 64 * 1024)},
      {"tableaux vides", texteRepete(R"({"x":[)", "[]", "]}", 64 * 1024)},
      {"textes vides", texteRepete(R"({"x":[)", R"("")", "]}", 64 * 1024)},
      {"chiffres", texteRepete(R"({"x":[)", "0", "]}", 64 * 1024)},
      {"textes de 16", texteRepete(R"({"x":[)", R"("abcdefghijklmnop")", "]}", 64 * 1024)},
      {"membres", [] {
         std::string t = "{";
         for (int i = 0; i < 5000; ++i) t += (i ? "," : "") + std::string("\"c") + std::to_string(i) + "\":{}";
         return t + "}";
       }()},
      {"cles longues", [] {
         std::string t = "{";
         for (int i = 0; i < 2000; ++i) t += (i ? "," : "") + std::string("\"cle-un-peu-longue-") + std::to_string(i) + "\":\"valeur\"";
         return t + "}";
       }()},
      {"imbriques", R"({"x":)" + std::string(60, '[') + "{}" + std::string(60, ']') + "}"},
      {"mutation", Json{{"op_uuid", "op-1"}, {"type", "upsert"}, {"table", kEcoutes},
                        {"record", {{"id", "r1"}, {"objet", std::string(3000, 'n')}, {"notes", "Litige foncier"}}}}.dump()},
  };
  for (const Cas& c : cas) {
    const std::size_t borne = borneCorpsJson(c.corps);
    EXPECT_GT(borne, 0u) << c.nom;
    const std::size_t avant = octetsTasEnUsage();
    Json arbre = corpsJson(c.corps);
    const std::size_t apres = octetsTasEnUsage();
    ASSERT_FALSE(arbre.empty()) << c.nom;
    if (avant > 0) {
      EXPECT_GE(borne, apres - avant) << c.nom << ": " << c.corps.size() << " octets";
    }
  }
  // A body that is not parsed at all (nested too deep) reserves nothing.
  EXPECT_EQ(borneCorpsJson(std::string(100, '[') + std::string(100, ']')), 0u);
  EXPECT_EQ(borneAnalyseJson(std::string(2000, '[')), std::numeric_limits<std::size_t>::max());
}

TEST(WifiBudget, LesCopiesDesLecteursLentsRestentDansLeBudget) {
  // Slow readers from sixteen addresses, a change before each read: each holds its own copy of 4 MB
  // registers. Every copy left behind counts in the one budget, which the counter never passes; the
  // readers that do not fit are cut short and their copies freed at once.
  RuntimeTest t;
  const std::size_t budget = 16u << 20;
  t.runtime.options.octetsEnMemoireMax = budget;
  const std::uint16_t port = t.demarrer(bureauVolumineux(10'000));
  const std::string jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");

  SuiviBudget suivi(t.runtime);
  std::vector<int> lecteurs;
  std::vector<std::weak_ptr<const std::string>> copies;
  for (int i = 0; i < 24; ++i) {
    const Json m{{"op_uuid", "op-" + std::to_string(i)}, {"type", "upsert"}, {"table", kEcoutes},
                 {"record", {{"id", "n" + std::to_string(i)}}}};
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", m, jeton).code, 200);
    const std::string source = adresseAppareil(i % 16);
    const int fd = connecter(port, 5000, source.c_str(), 4096);
    ASSERT_GE(fd, 0);
    envoyer(fd, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
    // Its answer has started: the first bytes are there.
    char octet = 0;
    ASSERT_EQ(recevoirEssai(fd, &octet, 1, MSG_PEEK), 1) << i;
    lecteurs.push_back(fd);
    std::lock_guard verrou(t.runtime.verrou);
    copies.push_back(t.runtime.etat.tablesSerialisees);
  }
  // A device that reads at once still gets the whole registers.
  const auto r = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton, 5000, "127.0.200.2");
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.json()["tables"][kEcoutes].size(), 10'025u);
  EXPECT_LE(suivi.arreter(), budget);

  // The copies still alive are those the budget holds, the state's current one apart.
  std::size_t vivantes = 0;
  const std::string* courante = nullptr;
  {
    std::lock_guard verrou(t.runtime.verrou);
    courante = t.runtime.etat.tablesSerialisees.get();
  }
  for (const auto& copie : copies) {
    const auto tenue = copie.lock();
    if (tenue && tenue.get() != courante) vivantes += tenue->size();
  }
  EXPECT_GT(vivantes, 0u);  // some slow readers are still served
  EXPECT_LE(vivantes, budget);
  {
    std::lock_guard verrou(t.runtime.verrouSockets);
    EXPECT_GE(t.runtime.octetsEnMemoire.load(), vivantes);  // and each of them is counted
  }
  for (int fd : lecteurs) fermerSocket(fd);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
  EXPECT_EQ(t.runtime.octetsEnMemoire.load(), 0u);
}

TEST(WifiBudget, UnLecteurEvinceLacheSaCopieAussitot) {
  // Two slow readers of two copies fill the budget; a third copy is asked for: the readers of the
  // older copies are cut short, and their copies are gone by the time the new answer starts.
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(bureauVolumineux(10'000));
  std::size_t taille = 0;
  {
    std::lock_guard verrou(t.runtime.verrou);
    taille = t.runtime.etat.tablesEnJson()->size();
  }
  t.runtime.options.octetsEnMemoireMax = taille + taille / 2;  // one copy left behind fits, not two
  const std::string jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
  std::vector<int> lecteurs;
  std::vector<std::weak_ptr<const std::string>> copies;
  for (int i = 0; i < 3; ++i) {
    const Json m{{"op_uuid", "ev-" + std::to_string(i)}, {"type", "upsert"}, {"table", kEcoutes},
                 {"record", {{"id", "e" + std::to_string(i)}}}};
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", m, jeton).code, 200);
    const std::string source = adresseAppareil(i);
    const int fd = connecter(port, 5000, source.c_str(), 4096);
    ASSERT_GE(fd, 0);
    envoyer(fd, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
    char octet = 0;
    ASSERT_EQ(recevoirEssai(fd, &octet, 1, MSG_PEEK), 1) << i;
    lecteurs.push_back(fd);
    std::lock_guard verrou(t.runtime.verrou);
    copies.push_back(t.runtime.etat.tablesSerialisees);
  }
  // The first copy did not fit beside the second once both were left behind: it goes while its
  // reader is still connected and has read nothing more, not when the peer closes. (The server
  // waits up to 2 s for it before answering; a loaded machine may take longer: bounded wait.)
  for (int i = 0; i < 100 && !copies[0].expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(copies[0].expired());
  EXPECT_FALSE(copies[1].expired());
  EXPECT_FALSE(copies[2].expired());
  EXPECT_LE(t.runtime.octetsEnMemoire.load(), t.runtime.options.octetsEnMemoireMax);
  // Its reader sees the answer cut short.
  std::string recu = toutLire(lecteurs[0]);
  EXPECT_LT(recu.size(), taille);
  for (int fd : lecteurs) fermerSocket(fd);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
}
