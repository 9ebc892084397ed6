// The one object shared by the host's collaboration commands and server: the running flag, the
// collaboration state behind its single lock, and the server's own plumbing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
#include "wifi/etat/mutations_chiffrees.hpp"

namespace okavix {

/** Settings of the server that tests and benchmarks change; the program uses the defaults. */
struct OptionsServeurWifi {
  std::string adresseEcoute = "0.0.0.0";           // tests and benchmarks listen on 127.0.0.1 only
  std::size_t connexionsMax = 256;                  // connections handled at once; more are closed at once
  std::size_t connexionsParAdresseMax = 16;         // the same from one peer address (a browser opens 6)
  std::size_t octetsEnMemoireMax = 64u << 20;       // requests and answers held by all connections together
  int delaiLectureRequeteMs = 15'000;               // whole request, header and body, per connection
  int delaiEnTeteMs = 3'000;                        // the header section alone: a device sends it at once
  int delaiSocketMs = 5'000;                        // each read and each write
  int delaiEcritureReponseMs = 60'000;              // whole answer, per connection (a 2.6 MB snapshot on slow Wi-Fi)
  int attenteAcceptMs = 40;                         // how long the accept loop waits on the listener
  bool chercherAdresseReseau = true;                // false: keep "127.0.0.1" (tests)
};

/** What the server knows of one connection it handles, to share the slots and the memory fairly. */
struct ConnexionSuivie {
  enum class Phase { Lecture, Traitement, Ecriture, Fermeture };  // Fermeture: answered, draining the peer
  std::uint32_t adresse = 0;  // peer IPv4 address, host order
  std::chrono::steady_clock::time_point debut;
  Phase phase = Phase::Lecture;
  bool evincee = false;                     // cut short to make room; no longer counted
  const std::string* copieTenue = nullptr;  // the registers copy it holds in copiesTenues, if any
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
  // The key sealing the pending changes in the state file, as the owner's window gave it after its
  // start (definir_cle_etat_wifi); memory only, never written nor logged. Guarded by verrou.
  std::optional<wifi::CleEtat> cleEtat;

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
  std::map<plateforme::Socket, ConnexionSuivie> socketsOuverts;
  std::map<std::uint32_t, std::size_t> connexionsParAdresse;  // by peer IPv4 address, host order (not evicted)
  std::size_t connexionsEnService = 0;                        // not evicted; bounded by connexionsMax
  // Every byte the connections hold, in one budget (octetsEnMemoireMax): what they read, the parsed
  // form of their bodies (bounded before parsing), their own answers, and each serialised registers
  // copy that readers still send after the registers changed, counted once however many share it.
  // The current copy is the state's own, like the registers themselves: it counts from the moment
  // a newer one is held.
  std::atomic<std::size_t> octetsEnMemoire{0};
  // The part of it that is the state's history of changes (what phones are told differences from),
  // as last counted (guarded by verrou).
  std::size_t octetsHistoriqueComptes = 0;
  struct CopieTenue {
    std::shared_ptr<const std::string> copie;  // the only lasting reference a reader's answer has
    std::size_t lecteurs = 0;
    bool comptee = false;  // in octetsEnMemoire: no longer the state's current copy
  };
  std::map<const std::string*, CopieTenue> copiesTenues;  // under verrouSockets
  // Parsing a body takes about ten times its size in memory: with every connection finishing a large
  // body at the same moment, that would add up to hundreds of megabytes. Large bodies take turns.
  static constexpr std::size_t kGrandCorps = 64 * 1024;
  std::counting_semaphore<> analysesGrandsCorps{4};

  // State-file writes: prepared under the state lock (numbered in that order), written under a lock
  // of their own so that other requests go on meanwhile. A write older than the file on disk is skipped.
  std::uint64_t sauvegardesPreparees = 0;  // guarded by verrou
  std::mutex verrouFichierEtat;            // taken after verrou or alone, never before it
  std::uint64_t sauvegardeEcrite = 0;      // guarded by verrouFichierEtat
};

namespace wifi {

/**
 * Writes the state file from the state (caller holds the lock); failures ignored. With a key the
 * pending changes are sealed afresh; without one the file keeps the pending changes it held, as it
 * held them (phones' new changes are refused meanwhile, see apiMutate). A seal that fails writes nothing.
 */
void sauvegarderEtat(WifiRuntime& runtime);

/** The state file's content at this moment, numbered (caller holds the lock); nothing without a data folder. */
struct SauvegardePreparee {
  std::filesystem::path chemin;
  std::string contenu;
  std::uint64_t numero = 0;
};
std::optional<SauvegardePreparee> preparerSauvegarde(WifiRuntime& runtime);

/** Writes a prepared content unless a later one is already written (the state lock need not be held). */
void ecrireSauvegarde(WifiRuntime& runtime, const SauvegardePreparee& sauvegarde);

/**
 * Brings the history's share of the memory budget to what the history now holds (caller holds the
 * lock): the connections have that much less room.
 */
void compterHistorique(WifiRuntime& runtime);

/**
 * Reads the state file and merges it into the state (caller holds the lock); a missing file changes
 * nothing. With a key known, the sealed changes it kept are opened and taken.
 */
void chargerEtat(WifiRuntime& runtime);

/**
 * Opens with the known key (caller holds the lock; a key is set) what the state keeps sealed and
 * takes it; the number of blocks that stay unopened.
 */
std::size_t ouvrirAvecLaCle(WifiRuntime& runtime);

/** Reads the state file once per program, before the first command or write that needs it (caller holds the lock). */
void assurerEtatCharge(WifiRuntime& runtime);

/** The server status {actif, ip, port, url_base, sessions, revision} (caller holds the lock). */
Json statutServeur(WifiRuntime& runtime);

}  // namespace wifi

}  // namespace okavix
