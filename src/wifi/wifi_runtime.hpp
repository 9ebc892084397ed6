// The one object shared by the host's collaboration commands and server: the running flag, the
// collaboration state behind its single lock, and the server's own plumbing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <string>
#include <thread>

#include "platform/sockets.hpp"
#include "wifi/etat/etat_collaboration.hpp"
#include "wifi/api/fichiers_front.hpp"
#include "wifi/etat/horloge.hpp"

namespace okavix {

/** Settings of the server that tests and benchmarks change; the program uses the defaults. */
struct OptionsServeurWifi {
  std::string adresseEcoute = "0.0.0.0";           // tests and benchmarks listen on 127.0.0.1 only
  std::size_t connexionsMax = 256;                  // connections handled at once; more are closed at once
  std::size_t connexionsParAdresseMax = 16;         // the same from one peer address (a browser opens 6)
  std::size_t octetsEnMemoireMax = 64u << 20;       // requests and answers held by all connections together
  int delaiLectureRequeteMs = 15'000;               // whole request, header and body, per connection
  int delaiSocketMs = 5'000;                        // each read and each write
  int delaiEcritureReponseMs = 60'000;              // whole answer, per connection (a 2.6 MB snapshot on slow Wi-Fi)
  int attenteAcceptMs = 40;                         // how long the accept loop waits on the listener
  bool chercherAdresseReseau = true;                // false: keep "127.0.0.1" (tests)
};

struct WifiRuntime {
  /** `chercherFichier`: the program's lookup of the front end's files, served to collaborators. */
  explicit WifiRuntime(wifi::ChercherFichierFront chercherFichier = {});
  ~WifiRuntime();  // stops the server and waits for its threads
  WifiRuntime(const WifiRuntime&) = delete;
  WifiRuntime& operator=(const WifiRuntime&) = delete;

  std::atomic<bool> enCours{false};
  std::mutex verrou;
  wifi::EtatCollaboration etat;  // guarded by verrou

  wifi::ChercherFichierFront chercherFichierFront;
  wifi::Horloge horloge;  // milliseconds since 1970
  std::string nomMachine;  // this machine's host name: requests naming it are served (set before starting)
  std::function<std::optional<std::filesystem::path>()> dossierDonnees;  // local data folder
  OptionsServeurWifi options;

  // Server plumbing, touched only by the command thread (accept thread) and the connections (counter).
  std::thread filAccept;
  std::atomic<std::size_t> connexionsOuvertes{0};
  // Sockets of the connections being handled, so that the end of the program can cut them short
  // instead of waiting for their deadlines. Its own small lock, never held with the state lock.
  std::mutex verrouSockets;
  std::set<plateforme::Socket> socketsOuverts;
  std::map<std::uint32_t, std::size_t> connexionsParAdresse;  // by peer IPv4 address, host order
  std::atomic<std::size_t> octetsEnMemoire{0};                // held by all connections (their own bytes)
  // Parsing a body takes about ten times its size in memory: with every connection finishing a large
  // body at the same moment, that would add up to hundreds of megabytes. Large bodies take turns.
  static constexpr std::size_t kGrandCorps = 64 * 1024;
  std::counting_semaphore<> analysesGrandsCorps{4};
};

namespace wifi {

/** Writes the state file from the state (caller holds the lock); failures ignored. */
void sauvegarderEtat(WifiRuntime& runtime);

/** Reads the state file and merges it into the state (caller holds the lock); a missing file changes nothing. */
void chargerEtat(WifiRuntime& runtime);

/** Reads the state file once per program, before the first command or write that needs it (caller holds the lock). */
void assurerEtatCharge(WifiRuntime& runtime);

/** The server status {actif, ip, port, url_base, sessions, revision} (caller holds the lock). */
Json statutServeur(WifiRuntime& runtime);

}  // namespace wifi

}  // namespace okavix
