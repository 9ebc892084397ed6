// Load and abuse on 127.0.0.1, bounded in count and time: many writers with the owner's pull cycle
// running, idle connections that never finish their headers, the connection bound, the read deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

/** `nombre` connections that never finish their headers, from `source` or each from its own address. */
std::vector<int> ouvrirInactives(std::uint16_t port, int nombre, const char* source = "127.0.0.1") {
  std::vector<int> fds;
  for (int i = 0; i < nombre; ++i) {
    const std::string adresse = source != nullptr ? std::string(source) : adresseAppareil(i);
    const int fd = connecter(port, 5000, adresse.c_str());
    if (fd < 0) break;
    envoyer(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // headers never finished
    fds.push_back(fd);
  }
  return fds;
}

/** Whether fd has bytes, or its end, to read within ms milliseconds. */
bool lisibleDans(int fd, int ms) {
#ifdef _WIN32
  WSAPOLLFD attente{static_cast<SOCKET>(fd), POLLRDNORM, 0};
  return ::WSAPoll(&attente, 1, ms) > 0;
#else
  pollfd attente{fd, POLLIN, 0};
  return ::poll(&attente, 1, ms) > 0;
#endif
}

}  // namespace

TEST(WifiCharge, SeizeClientsDeuxMilleMutationsSansPerte) {
  constexpr int kClients = 16;
  constexpr int kParClient = 125;
  RuntimeTest t;
  const Json base = snapshotBureau();
  const std::uint16_t port = t.demarrer(base);

  // The owner device: pulls, applies to its own copy, republishes, over and over while clients write.
  std::map<std::string, int> foisTirees;
  Json tablesProprietaire = base["tables"];
  std::atomic<bool> clientsFinis{false};
  const auto cycle = [&] {
    const Json tire = t.tirer();
    for (const Json& m : tire["mutations"]) {
      ++foisTirees[m["op_uuid"].get<std::string>()];
      Json& liste = tablesProprietaire[m["table"].get<std::string>()];
      bool remplace = false;
      for (Json& r : liste) {
        if (r["id"] == m["record"]["id"]) r = m["record"], remplace = true;
      }
      if (!remplace) liste.push_back(m["record"]);
    }
    Json snapshot = base;
    snapshot["tables"] = tablesProprietaire;
    t.publier(snapshot);
  };
  std::thread proprietaire([&] {
    while (!clientsFinis.load()) {
      cycle();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    cycle();
  });

  std::atomic<int> refus{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const std::string appareil = adresseAppareil(c);  // sixteen devices
      const Json identifiants = c % 2 == 0 ? Json{{"identifiant", "gerant"}, {"pin_hash_hex", "pin-gest"}, {"mot_de_passe_hash_hex", "mdp-gest"}}
                                           : Json{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}};
      const std::string jeton =
          requete(port, "POST", "/api/wifi/login", identifiants, {}, 5000, appareil.c_str()).json().value("token", "");
      for (int i = 0; i < kParClient; ++i) {
        const std::string id = "r-" + std::to_string(c) + "-" + std::to_string(i);
        const Json m{{"op_uuid", "op-" + id}, {"type", "upsert"}, {"table", kEcoutes},
                     {"record", {{"id", id}, {"objet", "Charge " + id}}}};
        if (requete(port, "POST", "/api/wifi/mutate", m, jeton, 5000, appareil.c_str()).code != 200) ++refus;
      }
    });
  }
  for (auto& c : clients) c.join();
  clientsFinis = true;
  proprietaire.join();

  EXPECT_EQ(refus.load(), 0);
  ASSERT_EQ(foisTirees.size(), static_cast<std::size_t>(kClients * kParClient));
  for (const auto& [op, fois] : foisTirees) EXPECT_EQ(fois, 1) << op;
  std::set<std::string> ids;
  {
    std::lock_guard verrou(t.runtime.verrou);
    for (const Json& r : t.runtime.etat.tables[kEcoutes]) ids.insert(r["id"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kClients * kParClient) + 1);  // plus the published e1
  EXPECT_EQ(tablesProprietaire[kEcoutes].size(), ids.size());
}

TEST(WifiCharge, DeuxCentsConnexionsInactivesNeBloquentPasLesAutres) {
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::vector<int> inactives = ouvrirInactives(port, 200, nullptr);  // 200 devices
  ASSERT_EQ(inactives.size(), 200u);
  ASSERT_TRUE(attendreConnexions(t.runtime, 200));
  // The client gives the server one second to answer.
  const auto r = requete(port, "GET", "/api/wifi/info", std::nullopt, {}, 1000);
  EXPECT_EQ(r.code, 200);
  EXPECT_TRUE(r.json()["mode_principal"].get<bool>());
  for (int fd : inactives) fermerSocket(fd);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
}

TEST(WifiCharge, ConnexionsAuDelaDeLaBorneFermeesAussitot) {
  RuntimeTest t;
  t.runtime.options.connexionsMax = 8;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::vector<int> inactives = ouvrirInactives(port, 8);
  ASSERT_TRUE(attendreConnexions(t.runtime, 8));

  const int enTrop = connecter(port, 3000);
  ASSERT_GE(enTrop, 0);
  char octet;
  EXPECT_EQ(recevoirEssai(enTrop, &octet, 1), 0);  // closed by the server, not a time-out
  fermerSocket(enTrop);

  for (int fd : inactives) fermerSocket(fd);
  ASSERT_TRUE(attendreConnexions(t.runtime, 0));
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info").code, 200);
}

TEST(WifiCharge, DelaiGlobalDeLectureDeLaRequete) {
  RuntimeTest t;
  t.runtime.options.delaiLectureRequeteMs = 300;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const int fd = connecter(port);
  ASSERT_GE(fd, 0);
  envoyer(fd, "GET / HTTP/1.1\r\n");
  // One header line every 50 ms: each read is quick, but the request as a whole never ends.
  bool ferme = false;
  std::string recu;
  for (int i = 0; i < 100 && !ferme; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (lisibleDans(fd, 0)) {
      char bloc[256];
      const long n = recevoirEssai(fd, bloc, sizeof bloc);
      if (n > 0) recu.append(bloc, static_cast<std::size_t>(n));
      ferme = n <= 0;
    } else {
      ferme = !envoyer(fd, "X-Lent: 1\r\n");
    }
  }
  fermerSocket(fd);
  EXPECT_TRUE(ferme);
  EXPECT_EQ(recu, "");  // closed without an answer
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
}

TEST(WifiCharge, FinDuProgrammeCoupeLesConnexionsEnCours) {
  auto t = std::make_unique<RuntimeTest>();
  t->runtime.options.delaiLectureRequeteMs = 60'000;
  t->runtime.options.delaiSocketMs = 60'000;
  const std::uint16_t port = t->demarrer(snapshotBureau());
  const int fd = connecter(port, 3000);
  ASSERT_GE(fd, 0);
  envoyer(fd, "GET / HTTP/1.1\r\n");
  ASSERT_TRUE(attendreConnexions(t->runtime, 1));
  // Ending the runtime does not wait for the stalled peer's deadlines: the peer sees the end of the
  // connection well before its own 3-second receive limit.
  std::atomic<bool> fini{false};
  std::thread fin([&] {
    t.reset();
    fini = true;
  });
  char octet;
  EXPECT_EQ(recevoirEssai(fd, &octet, 1), 0);
  // Nor does the program's end wait for the server's own 60-second deadline on that connection.
  for (int i = 0; i < 500 && !fini.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fini.load());
  fin.join();
  fermerSocket(fd);
}

TEST(WifiCharge, GrandsCorpsAnalysesChacunASonTour) {
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  // The four turns are taken, as by four large bodies being parsed at this moment.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(t.runtime.analysesGrandsCorps.try_acquire());

  std::string grand = R"({"identifiant":"awa"})";
  grand.resize(100 * 1024, ' ');
  const int fd = connecter(port);
  ASSERT_GE(fd, 0);
  envoyer(fd, "POST /api/wifi/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(grand.size()) + "\r\n\r\n" + grand);
  EXPECT_FALSE(lisibleDans(fd, 300));  // waits for its turn
  // Small bodies do not queue behind large ones.
  EXPECT_EQ(connexion(port, "awa", "pin-awa", "mdp-awa").size(), 64u);

  t.runtime.analysesGrandsCorps.release(4);
  const auto r = decouper(toutLire(fd));
  fermerSocket(fd);
  EXPECT_EQ(r.code, 401);
  EXPECT_EQ(r.json()["erreur"], "Code PIN incorrect.");
  // Every turn was given back.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.runtime.analysesGrandsCorps.try_acquire());
}

TEST(WifiCharge, DelaiGlobalDEcritureDeLaReponse) {
  RuntimeTest t;
  t.runtime.options.delaiSocketMs = 1000;
  t.runtime.options.delaiEcritureReponseMs = 300;
  // A snapshot larger than what the kernel buffers can hold between the two ends of a loopback connection.
  Json snapshot = snapshotBureau();
  Json& fiches = snapshot["tables"][kEcoutes];
  for (int i = 0; i < 12000; ++i) {
    fiches.push_back({{"id", "f" + std::to_string(i)}, {"version_enregistrement", 1},
                      {"objet", std::string(400, static_cast<char>('a' + i % 26))}});
  }
  const std::uint16_t port = t.demarrer(snapshot);
  const std::string jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  ASSERT_EQ(jeton.size(), 64u);

  const int fd = nouveauSocket();
  ASSERT_GE(fd, 0);
  const int petit = 4096;
  // A small window, set before connecting.
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&petit), sizeof petit);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_TRUE(envoyer(fd, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n"));

  // A peer that reads a little every few milliseconds: every single write makes progress, but the
  // answer as a whole would take many seconds.
  std::atomic<bool> arreter{false};
  std::atomic<std::size_t> recus{0};
  std::thread lecteur([&] {
    char bloc[1024];
    while (!arreter.load()) {
      const long n = lisibleDans(fd, 0) ? recevoirEssai(fd, bloc, sizeof bloc) : -1;
      if (n == 0) break;
      if (n > 0) recus += static_cast<std::size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const bool libere = attendreConnexions(t.runtime, 0);
  const std::size_t recusALaLiberation = recus.load();
  arreter = true;
  lecteur.join();
  fermerSocket(fd);
  EXPECT_TRUE(libere);
  EXPECT_LT(recusALaLiberation, snapshot.dump().size());  // cut short, not sent in full
}

TEST(WifiCharge, UnAppareilNePrendPasToutesLesConnexions) {
  RuntimeTest t;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::size_t parAppareil = t.runtime.options.connexionsParAdresseMax;
  const std::vector<int> inactives = ouvrirInactives(port, static_cast<int>(parAppareil), "127.0.8.1");
  ASSERT_EQ(inactives.size(), parAppareil);
  ASSERT_TRUE(attendreConnexions(t.runtime, parAppareil));
  // One more from the same device is closed at once (not left to its 3-second receive limit)...
  const int enTrop = connecter(port, 3000, "127.0.8.1");
  ASSERT_GE(enTrop, 0);
  char octet;
  EXPECT_EQ(recevoirEssai(enTrop, &octet, 1), 0);
  fermerSocket(enTrop);
  // ...while another device is answered.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info", std::nullopt, {}, 3000, "127.0.8.2").code, 200);
  for (int fd : inactives) fermerSocket(fd);
  EXPECT_TRUE(attendreConnexions(t.runtime, 0));
}

TEST(WifiCharge, CorpsCoupeSansReponse) {
  // A body that never arrives whole is not answered: the client then sees a network failure and keeps
  // its change for the next attempt (an answer to the part that came would make it drop the change).
  RuntimeTest t;
  t.runtime.options.delaiLectureRequeteMs = 300;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  const std::string jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
  const std::string corps = Json{{"op_uuid", "coupe"}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "c1"}}}}.dump();
  for (const bool fermeSonCote : {false, true}) {
    const int fd = connecter(port, 5000, "127.0.8.3");
    ASSERT_GE(fd, 0);
    envoyer(fd, "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) + "\r\n\r\n" +
                    corps.substr(0, corps.size() / 2));
    if (fermeSonCote) ::shutdown(fd, kFinEnvoi);  // the peer stops sending; otherwise the deadline passes
    EXPECT_EQ(toutLire(fd), "") << fermeSonCote;
    fermerSocket(fd);
  }
  EXPECT_TRUE(t.tirer()["mutations"].empty());
}

namespace {

/** Waits (bounded) until the connections hold at least `octets` bytes. */
bool attendreOctets(okavix::WifiRuntime& runtime, std::size_t octets) {
  for (int i = 0; i < 500; ++i) {
    if (runtime.octetsEnMemoire.load() >= octets) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(WifiCharge, BudgetDOctetsPartageParLesConnexions) {
  RuntimeTest t;
  t.runtime.options.octetsEnMemoireMax = 600 * 1024;
  const std::uint16_t port = t.demarrer(snapshotBureau());
  // Devices that each announce a 250 KiB body and stall after 200 KiB of it.
  const auto bloquer = [&](const char* source) {
    const int fd = connecter(port, 3000, source);
    envoyer(fd, "POST /api/wifi/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 256000\r\n\r\n" +
                    std::string(200 * 1024, ' '));
    return fd;
  };
  const int premier = bloquer("127.0.9.1");
  ASSERT_TRUE(attendreOctets(t.runtime, 200 * 1024));
  const int second = bloquer("127.0.9.2");
  ASSERT_TRUE(attendreOctets(t.runtime, 400 * 1024));
  // The third does not fit: closed without an answer, and the budget is never passed.
  const int troisieme = bloquer("127.0.9.3");
  EXPECT_EQ(toutLire(troisieme), "");
  fermerSocket(troisieme);
  EXPECT_LE(t.runtime.octetsEnMemoire.load(), t.runtime.options.octetsEnMemoireMax);
  // What is left still serves ordinary requests.
  EXPECT_EQ(requete(port, "GET", "/api/wifi/info", std::nullopt, {}, 3000, "127.0.9.4").code, 200);
  fermerSocket(premier);
  fermerSocket(second);
  ASSERT_TRUE(attendreConnexions(t.runtime, 0));
  EXPECT_EQ(t.runtime.octetsEnMemoire.load(), 0u);
}

TEST(WifiCharge, LecteursLentsDuSnapshotPartagentLesRegistres) {
  // Four readers ask for registers four times larger than the whole budget and do not read for a
  // while: the serialised registers are shared, each answer holds only its own small part.
  RuntimeTest t;
  t.runtime.options.octetsEnMemoireMax = 1 << 20;
  Json snapshot = snapshotBureau();
  Json& fiches = snapshot["tables"][kEcoutes];
  for (int i = 0; i < 10'000; ++i) {
    fiches.push_back({{"id", "f" + std::to_string(i)}, {"objet", std::string(400, static_cast<char>('a' + i % 26))}});
  }
  const std::uint16_t port = t.demarrer(snapshot);
  const std::string jeton = connexion(port, "awa", "pin-awa", "mdp-awa");
  std::vector<int> lecteurs;
  for (int i = 0; i < 4; ++i) {
    const std::string source = "127.0.10." + std::to_string(i + 1);
    lecteurs.push_back(connecter(port, 5000, source.c_str()));
    envoyer(lecteurs.back(), "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(t.runtime.octetsEnMemoire.load(), std::size_t{1} << 20);
  for (int fd : lecteurs) {
    const auto r = decouper(toutLire(fd));
    fermerSocket(fd);
    ASSERT_EQ(r.code, 200);
    EXPECT_EQ(r.json()["tables"][kEcoutes].size(), 10'001u);
  }
}
