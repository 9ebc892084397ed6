// Attacks on the collaboration server from many loopback addresses (127.x.y.z), one scenario per run
// so that each peak memory figure is its own process's: judged guesses per second, answers to a device
// that behaves while the attack goes on, peak memory. Built against any version of the server (it uses
// only what every version has), so the same figures can be taken before and after a change.
// Every loop is bounded in count and time; nothing leaves the loopback interface.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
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

// Seconds elapsed on the steady clock, as a double, so bounds such as 0.8 s or 3 s compare
// directly.
double secondesDepuis(Horloge::time_point debut) { return std::chrono::duration<double>(Horloge::now() - debut).count(); }

/** VmRSS or VmHWM of this process, in MiB. */
double memoireMio(const char* cle) {
  // Reads this process's own status file. The server runs inside this same process, so its memory
  // is counted here, which is why each scenario needs a process of its own.
  std::ifstream statut("/proc/self/status");
  for (std::string ligne; std::getline(statut, ligne);) {
    // Matches only a line that starts with the key. For example, "VmHWM:     51200 kB" gives 51200
    // / 1024 = 50 MiB, because stod skips the spaces and stops at " kB". Returns 0 when no line
    // has the key.
    if (ligne.rfind(cle, 0) == 0) return std::stod(ligne.substr(std::strlen(cle))) / 1024.0;
  }
  return 0;
}

/** Loopback address number n: 127.(1 + n / 62500).(n / 250 % 250).(1 + n % 250). */
std::uint32_t adresse(int n) {
  return (127u << 24) | static_cast<std::uint32_t>(1 + n / 62'500) << 16 | static_cast<std::uint32_t>(n / 250 % 250) << 8 |
         static_cast<std::uint32_t>(1 + n % 250);
}

// Binds the socket to `source` before connecting, so the server sees the connection come from that
// loopback address; the source port stays 0 and is picked by the system. On a failed bind or
// connect, the socket is closed and -1 is returned.
int connecter(std::uint16_t port, std::uint32_t source, int tamponReception = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A small receive buffer (lecteurs passes 4096) makes an unread answer back up toward the server
  // sooner. The value 0 keeps the system default.
  if (tamponReception > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &tamponReception, sizeof tamponReception);
  // Three-second receive and send timeouts bound every blocking call, so a server that never
  // answers or never closes ends lireTout after 3 s instead of stalling the run.
  timeval delai{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  sockaddr_in depuis{};
  depuis.sin_family = AF_INET;
  depuis.sin_addr.s_addr = htonl(source);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&depuis), sizeof depuis) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True only when the whole request went out in one send. MSG_NOSIGNAL turns a write to a closed
// connection into an error rather than a SIGPIPE that would end the process.
bool envoyer(int fd, const std::string& octets) {
  return ::send(fd, octets.data(), octets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(octets.size());
}

// Reads until the server closes (0), an error occurs, or the 3 s receive timeout passes (-1). A
// complete answer therefore depends on the server closing the connection after it.
std::string lireTout(int fd) {
  std::string recu;
  char bloc[65536];
  while (true) {
    const ssize_t n = ::recv(fd, bloc, sizeof bloc, 0);
    if (n <= 0) break;
    recu.append(bloc, static_cast<std::size_t>(n));
  }
  return recu;
}

/** One request from `source`; the status code (0 when closed without an answer) and the body. */
std::pair<int, std::string> requete(std::uint16_t port, const std::string& brut, std::uint32_t source) {
  const int fd = connecter(port, source);
  if (fd < 0) return {0, {}};
  std::string recu;
  if (envoyer(fd, brut)) recu = lireTout(fd);
  ::close(fd);
  // Fewer than 12 bytes cannot hold "HTTP/1.1 NNN", so such an answer, like no answer at all, is
  // reported as status 0.
  if (recu.size() < 12) return {0, {}};
  const std::size_t fin = recu.find("\r\n\r\n");
  // Characters 9 to 11 of the status line are the code, so "HTTP/1.1 404 Not Found" gives 404. The
  // body is everything after the first blank line, or empty when there is none.
  return {std::atoi(recu.substr(9, 3).c_str()), fin == std::string::npos ? std::string() : recu.substr(fin + 4)};
}

std::string post(const std::string& chemin, const std::string& corps, const std::string& jeton = {}) {
  // Content-Length is the body's byte count. The Authorization header is added only for a
  // non-empty token.
  return "POST " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (jeton.empty() ? "" : "Authorization: Bearer " + jeton + "\r\n") +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
}

std::string get(const std::string& cible, const std::string& jeton = {}) {
  return "GET " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (jeton.empty() ? "" : "Authorization: Bearer " + jeton + "\r\n") + "\r\n";
}

// The sign-in body. jeton_appareil is added only when a device token is given, so verrouillage's
// first sign-in goes without one and its second with it.
std::string connexionCorps(const std::string& qui, const std::string& pin, const std::string& mdp, const std::string& jeton = {}) {
  Json c{{"identifiant", qui}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}};
  if (!jeton.empty()) c["jeton_appareil"] = jeton;
  return c.dump();
}

const std::uint32_t kLegitime = (127u << 24) | (250u << 16) | (250u << 8) | 1u;  // the device that behaves

// Builds three accounts: a PIN-only owner, "awa" with PIN, password and an active invitation, and
// "lecteurmaj" with role "Lecteur" written with a capital. Each of the `fiches` records carries a
// 400-character text, so 10,000 records weigh about 4 MB.
Json bureau(int fiches) {
  Json s{{"app_nom", "OKAVIX"},
         {"identifiant_paquet", "okavix-bench-attaques"},
         {"structure", {{"nomOrganisme", "Clinique juridique"}}},
         {"comptes", Json::array({{{"id", "c-prop"}, {"identifiant", "proprio"}, {"role", "proprietaire"}, {"actif", true}, {"pin_hash_hex", "pin-prop"}},
                                  {{"id", "c-awa"}, {"identifiant", "awa"}, {"role", "gestionnaire"}, {"actif", true},
                                   {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}},
                                  {{"id", "c-lec"}, {"identifiant", "lecteurmaj"}, {"role", "Lecteur"}, {"actif", true},
                                   {"pin_hash_hex", "pin-lec"}, {"mot_de_passe_hash_hex", "mdp-lec"}}})},
         {"invitations", Json::array({{{"code", "482913"}, {"collaborateur_id", "c-awa"}, {"statut", "active"}}})},
         {"tables", {{"permanences_ecoute_juridique", Json::array()}}},
         {"tombstones", Json::array()}};
  for (int i = 0; i < fiches; ++i) {
    s["tables"]["permanences_ecoute_juridique"].push_back({{"id", "f" + std::to_string(i)}, {"objet", std::string(400, 'a' + i % 26)}});
  }
  return s;
}

/** Six requests of the device that behaves, each with two seconds to be answered. */
int legitimeServi(std::uint16_t port) {
  int servies = 0;
  // Counts only 200 answers. A refused, closed or timed-out request adds nothing, so the result
  // runs from 0 to 6.
  for (int i = 0; i < 6; ++i) servies += requete(port, get("/api/wifi/info"), kLegitime).first == 200;
  return servies;
}

void codes(std::uint16_t port, WifiRuntime& runtime) {
  int juges = 0;
  int envoyes = 0;
  const auto debut = Horloge::now();
  // Stops after 3 s or 50,000 guesses, whichever comes first. Guesses run from 100000 to at most
  // 149999, below the live code 482913, so every guess is wrong, and each comes from a fresh
  // address adresse(i).
  for (int i = 0; secondesDepuis(debut) < 3 && i < 50'000; ++i, ++envoyes) {
    // Only a 404 counts as judged. Any other status, or 0 for a closed connection, counts as sent
    // only.
    juges += requete(port, post("/api/wifi/rejoindre", Json{{"code", std::to_string(100000 + i)}}.dump()), adresse(i)).first == 404;
  }
  const double duree = secondesDepuis(debut);
  std::string statut;
  {
    // The invitation's status is read under the runtime's own lock, after all guesses, to show
    // what the guesses left it as.
    std::lock_guard verrou(runtime.verrou);
    statut = runtime.etat.invitations[0].value("statut", "");
  }
  std::printf("invitation codes, a new address per guess, %.1f s: %d sent, %d judged (%.1f judged/s); live invitation now \"%s\"\n",
              duree, envoyes, juges, juges / duree, statut.c_str());
}

void pin(std::uint16_t port) {
  // Five wrong PINs on the owner's PIN-only account, then 4,100 failures from new addresses, again and
  // again: how many owner guesses get judged per second.
  int juges = 0;
  int n = 0;
  const auto debut = Horloge::now();
  // Bounded by 6 s and 20 rounds. `n` grows with every request, owner guess or filler, so each
  // comes from an address not used before, at most 20 × 4,110 = 82,200 of them.
  for (int tour = 0; secondesDepuis(debut) < 6 && tour < 20; ++tour) {
    // Ten wrong PINs, "0" to "9", for the owner each round. Each is counted as judged only when
    // answered 401.
    for (int i = 0; i < 10; ++i) juges += requete(port, post("/api/wifi/login", connexionCorps("proprio", std::to_string(i), "")), adresse(n++)).first == 401;
    // Filler sign-ins for unknown identifiants "x0", "x1", and so on, whose answers are ignored.
    // The clock check inside ends a round early once 6 s have passed.
    for (int i = 0; i < 4'100 && secondesDepuis(debut) < 6; ++i) requete(port, post("/api/wifi/login", connexionCorps("x" + std::to_string(i), "0", "")), adresse(n++));
  }
  const double duree = secondesDepuis(debut);
  std::printf("owner PIN after flushing the limiter from %d addresses, %.1f s: %d judged (%.2f judged/s)\n", n, duree, juges, juges / duree);
}

// Prints how many of 12 requests from the device that behaves are answered while `adresses` ×
// `parAdresse` connections are held open, e.g. 16 × 16 = 256 or 500 × 1, with the median time of
// those answered.
void creneaux(std::uint16_t port, int adresses, int parAdresse) {
  // The attacker keeps its connections open, opening again any the server closes, for three seconds.
  std::atomic<bool> fin{false};
  std::atomic<int> ouvertes{0};
  // The attacker thread owns all its sockets. Only `fin` and `ouvertes` are shared with the main
  // thread, and both are atomic.
  std::thread attaquant([&] {
    std::vector<std::pair<int, std::uint32_t>> fds;
    for (int a = 0; a < adresses; ++a) {
      // Each slot starts closed (-1). All slots of one address share adresse(1000 + a).
      for (int i = 0; i < parAdresse; ++i) fds.push_back({-1, adresse(1000 + a)});
    }
    while (!fin.load()) {
      int vivantes = 0;
      for (auto& [fd, source] : fds) {
        if (fd >= 0) {
          pollfd p{fd, POLLIN, 0};
          // With a zero timeout, poll only checks readiness. A readable socket here means the
          // server has answered or closed it, so the slot is closed and opened again below.
          if (::poll(&p, 1, 0) > 0) {
            ::close(fd);
            fd = -1;
          }
        }
        if (fd < 0 && !fin.load()) {
          fd = connecter(port, source);
          // The request lacks its final blank line, so its headers never end and the connection
          // stays waiting on the server's side.
          if (fd >= 0) envoyer(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
        vivantes += fd >= 0;
      }
      ouvertes = vivantes;
      // One pass every 20 ms, so a slot the server closes is opened again within about that time.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& [fd, source] : fds) {
      if (fd >= 0) ::close(fd);
    }
  });
  // The 800 ms wait lets the attacker open its connections before the timed requests begin.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  int servies = 0;
  std::vector<double> latences;
  for (int i = 0; i < 12; ++i) {
    const auto t0 = Horloge::now();
    const bool ok = requete(port, get("/api/wifi/info"), kLegitime).first == 200;
    servies += ok;
    // Only answered requests enter the latencies. After sorting, the middle element is the median,
    // and 0 is printed when none were answered.
    if (ok) latences.push_back(secondesDepuis(t0) * 1000);
  }
  // Set before join. The attacker leaves its loop and then closes every socket it still holds.
  fin = true;
  attaquant.join();
  std::sort(latences.begin(), latences.end());
  std::printf("%d addresses x %d idle connections: device that behaves answered %d of 12 (median %.1f ms)\n", adresses,
              parAdresse, servies, latences.empty() ? 0.0 : latences[latences.size() / 2]);
}

void lecteurs(std::uint16_t port, const std::string& jeton) {
  // 64 readers from 16 addresses that do not read, a change before each: registers of about 4 MB.
  const double avant = memoireMio("VmRSS:");
  std::vector<int> fds;
  for (int i = 0; i < 64; ++i) {
    // Each change is made from the device that behaves with the token, so every slow reader below
    // asks for registers that differ from the previous ones.
    requete(port, post("/api/wifi/mutate", Json{{"op_uuid", "b" + std::to_string(i)}, {"type", "upsert"},
                                                 {"table", "permanences_ecoute_juridique"}, {"record", {{"id", "n" + std::to_string(i)}}}}.dump(), jeton), kLegitime);
    // The 4096-byte receive buffer is never read, so the server cannot hand off the whole
    // snapshot. The 64 readers share 16 addresses, four each.
    const int fd = connecter(port, adresse(2000 + i % 16), 4096);
    if (fd >= 0) envoyer(fd, get("/api/wifi/snapshot", jeton));
    fds.push_back(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Gives the server 300 ms with the last readers before the peak is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A snapshot for the device that behaves while the 64 readers still hold their connections. Its
  // status and body size are printed.
  const auto [code, corps] = requete(port, get("/api/wifi/snapshot", jeton), kLegitime);
  const double pic = memoireMio("VmHWM:");
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  std::printf("64 slow readers (16 addresses), a change before each, 4 MB registers: peak %.0f MiB over %.0f MiB before; "
              "device that behaves: %d (%zu bytes)\n", pic - avant, avant, code, corps.size());
}

void corps(std::uint16_t port) {
  // Builds an array of empty objects. From 8 characters, each ",{}" adds 3 until the text reaches
  // 65,533 or more: 8 + 3 × 21,842 = 65,534, and "]}" then makes 65,536 bytes, exactly 64 KiB.
  std::string texte = R"({"x":[{})";
  while (texte.size() < 64 * 1024 - 3) texte += ",{}";
  texte += "]}";
  const std::string brut = post("/api/wifi/mutate", texte);
  const double avant = memoireMio("VmRSS:");
  std::vector<int> fds;
  for (int i = 0; i < 256; ++i) {
    const int fd = connecter(port, adresse(3000 + i % 16));
    // Sends everything but the final byte, so each of the 256 connections holds an almost complete
    // body that the server cannot finish reading.
    if (fd >= 0) envoyer(fd, brut.substr(0, brut.size() - 1));
    fds.push_back(fd);
  }
  // After the wait, the last byte goes to every connection in turn, so the server gets all bodies
  // complete at about the same moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int fd : fds) {
    if (fd >= 0) envoyer(fd, brut.substr(brut.size() - 1));
  }
  int repondus = 0;
  for (int fd : fds) {
    if (fd < 0) continue;
    // A connection counts as answered when any byte came back before the close or the 3 s timeout.
    repondus += lireTout(fd).size() > 0;
    ::close(fd);
  }
  std::printf("256 bodies of 64 KiB (16 addresses) released together: peak %.0f MiB over %.0f MiB before; %d answered; "
              "device that behaves: %d of 6\n", memoireMio("VmHWM:") - avant, avant, repondus, legitimeServi(port));
}

void sessions(std::uint16_t port, WifiRuntime& runtime) {
  // One colleague signing in from four loops (four addresses), 2,000 times, then the info answer time
  // while the loops go on.
  std::atomic<int> faites{0};
  std::atomic<bool> fin{false};
  std::vector<std::thread> boucles;
  for (int b = 0; b < 4; ++b) {
    boucles.emplace_back([&, b] {
      // Each loop signs in from its own address, adresse(4000 + b). It stops at `fin` or once
      // 4,000 sign-ins in all are done.
      while (!fin.load() && faites.load() < 4'000) {
        requete(port, post("/api/wifi/login", connexionCorps("awa", "pin-awa", "mdp-awa")), adresse(4000 + b));
        ++faites;
      }
    });
  }
  while (faites.load() < 2'000) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<double> latences;
  // Fifty timed info requests, started once at least 2,000 sign-ins are done, while the loops go
  // on. After sorting, the 90th percentile is element 45.
  for (int i = 0; i < 50; ++i) {
    const auto t0 = Horloge::now();
    requete(port, get("/api/wifi/info"), kLegitime);
    latences.push_back(secondesDepuis(t0) * 1000);
  }
  fin = true;
  for (auto& b : boucles) b.join();
  std::sort(latences.begin(), latences.end());
  std::size_t nombre = 0;
  {
    // The number of sessions the server keeps after all the sign-ins of one colleague, read under
    // the runtime's lock.
    std::lock_guard verrou(runtime.verrou);
    nombre = runtime.etat.sessions.size();
  }
  std::printf("%d sign-ins of one colleague from 4 loops: %zu sessions kept; info during the loops: median %.1f ms, p90 %.1f ms\n",
              faites.load(), nombre, latences[latences.size() / 2], latences[latences.size() * 9 / 10]);
}

void sel(std::uint16_t port) {
  int repondus = 0;
  const auto debut = Horloge::now();
  // Every look-up comes from the single address adresse(5000), each for a different identifiant
  // ("nom0", "nom1", and so on). The run ends at 2 s or 50,000 look-ups.
  for (int i = 0; secondesDepuis(debut) < 2 && i < 50'000; ++i) {
    const int code = requete(port, get("/api/wifi/salt?identifiant=nom" + std::to_string(i)), adresse(5000)).first;
    // Both 404 and 200 count as judged. Any other status, or a closed connection, does not.
    repondus += code == 404 || code == 200;
  }
  const double duree = secondesDepuis(debut);
  std::printf("salt look-ups from one address, %.1f s: %d judged (%.1f/s)\n", duree, repondus, repondus / duree);
}

void verrouillage(std::uint16_t port) {
  // Awa's phone signed in once; then wrong PINs for her account from 20 addresses; then the phone again.
  const auto [code0, corps0] = requete(port, post("/api/wifi/login", connexionCorps("awa", "pin-awa", "mdp-awa")), kLegitime);
  // Parsed without exceptions. A body that is not a JSON object leaves the token empty, and the
  // last sign-in then goes without one.
  const Json premiere = Json::parse(corps0, nullptr, false);
  const std::string jeton = premiere.is_object() ? premiere.value("jeton_appareil", "") : "";
  // Twenty wrong sign-ins for awa, each from its own address, adresse(6000 + i).
  for (int i = 0; i < 20; ++i) requete(port, post("/api/wifi/login", connexionCorps("awa", "faux", "faux")), adresse(6000 + i));
  // The phone signs in again from kLegitime with its device token. A 200 is reported as signed in,
  // and any other code as locked out.
  const int code = requete(port, post("/api/wifi/login", connexionCorps("awa", "pin-awa", "mdp-awa", jeton)), kLegitime).first;
  std::printf("colleague's own device after 20 wrong PINs from 20 addresses: first sign-in %d, then %d (%s)\n", code0, code,
              code == 200 ? "signed in" : "locked out");
}

void role(std::uint16_t port) {
  // Signs in with the "Lecteur" account and takes its "token" member as the bearer token for the
  // deletion.
  const Json r = Json::parse(requete(port, post("/api/wifi/login", connexionCorps("lecteurmaj", "pin-lec", "mdp-lec")), adresse(7000)).second);
  const std::string jeton = r.value("token", "");
  // Deletes record f1, which bureau() creates whenever it has at least two records. Only the
  // status code is printed.
  const int code = requete(port, post("/api/wifi/mutate", Json{{"op_uuid", "role-1"}, {"type", "delete"},
                                                               {"table", "permanences_ecoute_juridique"}, {"id", "f1"}}.dump(), jeton), adresse(7000)).first;
  std::printf("role \"Lecteur\" (capital) deleting a record: %d\n", code);
}

void repos(std::uint16_t port) {
  std::vector<double> latences;
  // A thousand info requests, one after another, with no attack. After sorting, element 500 is the
  // median and element 990 the 99th percentile.
  for (int i = 0; i < 1000; ++i) {
    const auto t0 = Horloge::now();
    requete(port, get("/api/wifi/info"), kLegitime);
    latences.push_back(secondesDepuis(t0) * 1000);
  }
  std::sort(latences.begin(), latences.end());
  std::printf("no attack: info answered to the device that behaves in median %.3f ms, p99 %.3f ms\n", latences[500], latences[990]);
}

/**
 * The owner's window has handed its state key over, as at a usual start: colleagues' changes are taken.
 * A tree from before the key takes them without one (and has no such member).
 */
template <typename Runtime>
void cleEtatRemise(Runtime& runtime) {
  // The requires-expression compiles the emplace only when the runtime has a member cleEtat with
  // emplace(); otherwise the function does nothing.
  if constexpr (requires { runtime.cleEtat.emplace(); }) runtime.cleEtat.emplace();
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument the scenario is empty, which falls through to the usage line.
  const std::string scenario = argc > 1 ? argv[1] : "";
  // The data folder is named after the process id, so concurrent runs stay apart.
  const auto dossier = std::filesystem::temp_directory_path() / ("okavix-bench-attaques-" + std::to_string(::getpid()));
  {
    // The runtime lives in this inner block, so it is destroyed before its folder is removed.
    WifiRuntime runtime;
    runtime.options.adresseEcoute = "127.0.0.1";  // loopback only
    runtime.options.chercherAdresseReseau = false;
    runtime.dossierDonnees = [&] { return std::optional<std::filesystem::path>(dossier); };
    cleEtatRemise(runtime);
    // Port 0 lets the system choose. The lecteurs scenario gets 10,000 records (about 4 MB of
    // registers); every other scenario gets 10.
    const auto r = wifi::demarrerServeurWifi(runtime, 0, bureau(scenario == "lecteurs" ? 10'000 : 10).dump());
    if (!r.ok()) {
      std::fprintf(stderr, "start failed: %s\n", r.erreur().c_str());
      return 1;
    }
    // The started server reports its port in the result's JSON text.
    const std::uint16_t port = Json::parse(r.valeur())["port"];
    if (scenario == "codes") codes(port, runtime);
    else if (scenario == "pin") pin(port);
    else if (scenario == "creneaux16") creneaux(port, 16, 16);
    else if (scenario == "creneaux500") creneaux(port, 500, 1);
    else if (scenario == "lecteurs") {
      // Signs in as awa from the device that behaves; its "token" is the bearer token the readers
      // use.
      const Json c = Json::parse(requete(port, post("/api/wifi/login", connexionCorps("awa", "pin-awa", "mdp-awa")), kLegitime).second);
      lecteurs(port, c.value("token", ""));
    }
    else if (scenario == "corps") corps(port);
    else if (scenario == "sessions") sessions(port, runtime);
    else if (scenario == "sel") sel(port);
    else if (scenario == "verrouillage") verrouillage(port);
    else if (scenario == "role") role(port);
    else if (scenario == "repos") repos(port);
    else std::fprintf(stderr, "scenario: codes pin creneaux16 creneaux500 lecteurs corps sessions sel verrouillage role repos\n");
    // Reached for every scenario, an unknown one included, so the server stops before the runtime
    // goes out of scope.
    wifi::arreterServeurWifi(runtime);
  }
  std::error_code e;
  // The error_code overload means a failure to remove the folder is ignored rather than thrown.
  std::filesystem::remove_all(dossier, e);
  return 0;
}
