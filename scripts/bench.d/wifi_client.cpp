// Benchmark of the collaboration server on 127.0.0.1: requests per second and p50/p99 latency of
// GET /api/wifi/info and GET /api/wifi/snapshot (5,000 records), with 1 and 16 concurrent clients,
// and the conditional read of an idle colleague (If-None-Match, answered 304).
// Each request is a new connection, as the server answers with "Connection: close". Prints figures only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "wifi/commandes_wifi.hpp"
#include "wifi/http/lecture_json.hpp"
#include "wifi/wifi_runtime.hpp"

using namespace okavix;
using Json = nlohmann::json;
using Horloge = std::chrono::steady_clock;

namespace {

/** An office of `nombre` listening-session records spread over the five registers. */
Json snapshotDeCharge(int nombre) {
  // Record i goes to table i % 5, so 5,000 records make 1,000 per register.
  const char* tables[] = {"permanences_ecoute_juridique", "mediations_communautaires", "orientations_aide_legale",
                          "campagnes_acces_droit", "fonds_aide_juridique"};
  // The single account, awa, has a PIN hash of 64 'a' characters, the same string main sends to
  // sign in. Its invitations stay empty.
  Json snapshot{{"app_nom", "OKAVIX Jurivex Pro"},
                {"app_version", "2.1.0"},
                {"identifiant_paquet", "okavix-jurivex-bench"},
                {"structure", {{"nomOrganisme", "Clinique juridique du quartier"}, {"devise", "FCFA"}}},
                {"comptes", Json::array({{{"id", "c1"}, {"identifiant", "awa"}, {"role", "gestionnaire"}, {"actif", true},
                                          {"pin_hash_hex", std::string(64, 'a')}}})},
                {"invitations", Json::array()},
                {"tombstones", Json::array()},
                {"tables", Json::object()}};
  for (int i = 0; i < nombre; ++i) {
    // The numeric suffix starts at 100,000,000,000, so all ids have the same length and each i
    // gives a distinct id, also used as op_uuid.
    const std::string id = "8f14e45f-ceea-467f-a0e6-" + std::to_string(100'000'000'000 + i);
    // version_enregistrement cycles from 1 to 7 and montant rises with i, so records differ while
    // keeping about the same size.
    snapshot["tables"][tables[i % 5]].push_back({{"id", id},
                                                 {"op_uuid", id},
                                                 {"version_enregistrement", 1 + i % 7},
                                                 {"cree_le", "2026-01-15T09:30:00.000Z"},
                                                 {"modifie_le", "2026-02-01T16:45:12.345Z"},
                                                 {"est_exemple", false},
                                                 {"est_formation", false},
                                                 {"date", "15/01/2026"},
                                                 {"beneficiaire", "Bénéficiaire n° " + std::to_string(i)},
                                                 {"quartier", "Poto-Poto"},
                                                 {"objet", "Litige foncier entre voisins, demande de conseil"},
                                                 {"orientation", "Aide juridictionnelle"},
                                                 {"statut", "En cours"},
                                                 {"montant", 15000 + i},
                                                 {"observations", "Suivi prévu dans quinze jours avec la famille."}});
  }
  return snapshot;
}

/**
 * One request on a new connection from loopback address 127.0.1.(appareil + 1) (each client stands for
 * a device of its own); the full answer's byte count, 0 on failure. `debut` receives its first bytes.
 */
std::size_t requete(std::uint16_t port, const std::string& brut, int appareil, std::string* debut = nullptr) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<std::uint32_t>(1 + appareil % 250));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::size_t recu = 0;
  // Receives only when bind, connect and the whole send all succeed; otherwise 0 bytes are
  // reported, which mesurer counts as a failure.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::send(fd, brut.data(), brut.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(brut.size())) {
    // One 1 MiB buffer per thread, reused across requests, so the 16 client threads never share
    // it.
    static thread_local std::vector<char> tampon(1 << 20);
    while (true) {
      const ssize_t n = ::recv(fd, tampon.data(), tampon.size(), 0);
      if (n <= 0) break;
      // Only the first chunk is kept, at most 4,096 bytes. The status line and headers read from
      // `debut` must therefore arrive in the first recv.
      if (debut != nullptr && recu == 0) debut->assign(tampon.data(), static_cast<std::size_t>(std::min<ssize_t>(n, 4096)));
      recu += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  // The sum of all bytes received until the server closed the connection or an error occurred.
  return recu;
}

// Carries no Authorization header, so it serves only for sign-in and invitation guesses.
std::string requetePost(const std::string& chemin, const std::string& corps) {
  return "POST " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(corps.size()) + "\r\n\r\n" + corps;
}

/**
 * Someone guessing from one device for `secondes`: how many wrong guesses get a real answer ("refused")
 * and how many are told to wait, per second.
 */
void mesurerDevinettes(const char* nom, std::uint16_t port, const std::function<std::string(int)>& essai, double secondes) {
  int refusees = 0;
  int freinees = 0;
  const auto debut = Horloge::now();
  // Bounded by time only. Each guess i is built by `essai` and sent from device 200, so all
  // guesses share one address.
  for (int i = 0; std::chrono::duration<double>(Horloge::now() - debut).count() < secondes; ++i) {
    std::string reponse;
    requete(port, essai(i), 200, &reponse);
    // Only an answer starting with status 429 counts as told to wait. Any other answer, or none at
    // all, counts as answered.
    if (reponse.starts_with("HTTP/1.1 429")) {
      ++freinees;
    } else {
      ++refusees;
    }
  }
  const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
  std::printf("%-30s one device, %.0f s: %d guesses answered (%.2f/s), %d told to wait (%.0f/s)\n", nom, duree, refusees,
              refusees / duree, freinees, freinees / duree);
}

void mesurer(const char* nom, std::uint16_t port, const std::string& brut, int clients, int parClient,
             const std::function<void()>& avantChaque = {}) {
  // One latency vector per client, each written only by its own thread and merged after the joins.
  std::vector<std::vector<double>> latences(static_cast<std::size_t>(clients));
  std::atomic<int> echecs{0};
  std::atomic<std::size_t> octets{0};
  const auto debut = Horloge::now();
  std::vector<std::thread> fils;
  for (int c = 0; c < clients; ++c) {
    fils.emplace_back([&, c] {
      auto& mesures = latences[static_cast<std::size_t>(c)];
      for (int i = 0; i < parClient; ++i) {
        // Runs on each client thread before the clock starts. main passes one only with a single
        // client.
        if (avantChaque) avantChaque();  // not timed
        const auto t0 = Horloge::now();
        const std::size_t n = requete(port, brut, c);
        mesures.push_back(std::chrono::duration<double, std::milli>(Horloge::now() - t0).count());
        if (n == 0) ++echecs;
        // Overwritten by each request, so the printed bytes/answer is the size of the last answer
        // taken.
        octets = n;
      }
    });
  }
  for (auto& f : fils) f.join();
  // Requests per second divide by the wall time of the whole run, untimed avantChaque calls
  // included.
  const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
  std::vector<double> toutes;
  for (const auto& m : latences) toutes.insert(toutes.end(), m.begin(), m.end());
  std::sort(toutes.begin(), toutes.end());
  // Nearest rank: element q × count, capped at the last. For example, 2,000 samples give p50 at
  // index 1000 and p99 at index 1980.
  const auto rang = [&](double q) { return toutes[std::min(toutes.size() - 1, static_cast<std::size_t>(q * static_cast<double>(toutes.size())))]; };
  std::printf("%-30s clients=%-3d requests=%-5zu req/s=%-8.0f p50=%.2f ms  p99=%.2f ms  bytes/answer=%zu  failures=%d\n",
              nom, clients, toutes.size(), static_cast<double>(toutes.size()) / duree, rang(0.50), rang(0.99),
              octets.load(), echecs.load());
}

}  // namespace

int main() {
  const auto dossier = std::filesystem::temp_directory_path() / ("okavix-bench-wifi-" + std::to_string(::getpid()));
  {
    WifiRuntime runtime;
    runtime.options.adresseEcoute = "127.0.0.1";  // loopback only
    runtime.options.chercherAdresseReseau = false;
    runtime.dossierDonnees = [&] { return std::optional<std::filesystem::path>(dossier); };

    const Json snapshot = snapshotDeCharge(5000);
    // Port 0 lets the system pick; the chosen port comes back in the result's JSON.
    const auto r = wifi::demarrerServeurWifi(runtime, 0, snapshot.dump());
    if (!r.ok()) {
      std::fprintf(stderr, "start failed: %s\n", r.erreur().c_str());
      return 1;
    }
    const std::uint16_t port = Json::parse(r.valeur())["port"];
    std::string jeton;
    {
      // Signs in as awa with the PIN hash set in snapshotDeCharge. The token is read from the JSON
      // body after the first blank line, so that body must lie in the first 4,096 bytes.
      const std::string corps = R"({"identifiant":"awa","pin_hash_hex":")" + std::string(64, 'a') + R"("})";
      std::string recu;
      requete(port, requetePost("/api/wifi/login", corps), 100, &recu);
      jeton = Json::parse(recu.substr(recu.find("\r\n\r\n") + 4))["token"];
    }
    std::printf("collaboration server on 127.0.0.1:%u, snapshot of 5000 records (%zu bytes published)\n", port,
                snapshot.dump().size());
    const std::string info = "GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string lecture =
        "GET /api/wifi/snapshot HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n";
    // Case sizes: 1 × 2,000 and 16 × 250 info requests, then 1 × 100 and 16 × 20 snapshot reads.
    mesurer("GET /api/wifi/info", port, info, 1, 2000);
    mesurer("GET /api/wifi/info", port, info, 16, 250);
    mesurer("GET /api/wifi/snapshot (5000)", port, lecture, 1, 100);
    mesurer("GET /api/wifi/snapshot (5000)", port, lecture, 16, 20);
    // An idle colleague's read: the tag of the registers he holds, answered 304.
    std::string premiere;
    // One full read to obtain the ETag header, which must fall within the 4,096 bytes requete
    // keeps.
    requete(port, lecture, 100, &premiere);
    // "\r\nETag: " is 8 characters, so debutTag points at the tag's first character; the tag ends
    // at the next CRLF.
    const std::size_t debutTag = premiere.find("\r\nETag: ") + 8;
    const std::string etiquette = premiere.substr(debutTag, premiere.find("\r\n", debutTag) - debutTag);
    const std::string conditionnelle = "GET /api/wifi/snapshot HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + jeton +
                                       "\r\nIf-None-Match: " + etiquette + "\r\n\r\n";
    // Nothing is published during these two runs, so the tag sent stays that of the current
    // registers.
    mesurer("snapshot, If-None-Match (304)", port, conditionnelle, 1, 500);
    mesurer("snapshot, If-None-Match (304)", port, conditionnelle, 16, 50);
    // The owner republishes every 2 seconds: an unchanged office keeps its serialised registers; the
    // first read after a publish that changed a record serialises them again.
    const std::string publie = snapshot.dump();
    // Republishes the identical text before each read, untimed, to time reads after a publish that
    // changes nothing.
    mesurer("snapshot, after same publish", port, lecture, 1, 50, [&] { (void)wifi::majSnapshotWifi(runtime, publie); });
    Json change = snapshot;
    int numero = 0;
    // Each call writes a new number into the first record's observations, so every timed read
    // follows a publish that changed a record.
    mesurer("snapshot, after changed publish", port, lecture, 1, 50, [&] {
      change["tables"]["permanences_ecoute_juridique"][0]["observations"] = "Suivi " + std::to_string(++numero);
      (void)wifi::majSnapshotWifi(runtime, change.dump());
    });
    // Online guessing, with the real clock: wrong PINs against the owner-like account, wrong codes.
    mesurerDevinettes("POST /api/wifi/login (PIN)", port, [](int i) {
      // Wrong PIN hashes ("0", "1", and so on) for awa, sent without a password.
      return requetePost("/api/wifi/login", R"({"identifiant":"awa","pin_hash_hex":")" + std::to_string(i) + R"("})");
    }, 10);
    mesurerDevinettes("POST /api/wifi/rejoindre (code)", port, [](int i) {
      // Codes from 100000 upward. This office has no invitation, so no code can succeed.
      return requetePost("/api/wifi/rejoindre", R"({"code":")" + std::to_string(100000 + i) + R"("})");
    }, 10);
    // Stopped before the runtime leaves scope and before its folder is removed.
    wifi::arreterServeurWifi(runtime);
  }
  std::error_code e;
  std::filesystem::remove_all(dossier, e);
  return 0;
}
