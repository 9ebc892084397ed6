// Shared by the collaboration server tests: a server on 127.0.0.1 with a controllable clock and a
// private data folder, and a minimal HTTP client over real sockets.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "main/commandes.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi::test {

using Json = nlohmann::json;

inline constexpr std::uint64_t kDebutHorloge = 1'767'225'600'000;  // 2026-01-01T00:00:00.000Z

// Module tables used by the tests.
inline constexpr const char* kEcoutes = "permanences_ecoute_juridique";
inline constexpr const char* kMediations = "mediations_communautaires";
inline constexpr const char* kOrientations = "orientations_aide_legale";

// Credentials a collaborator sets at first access: a 32-digit salt and two 64-digit digests.
inline const std::string kSelNeuf(32, 'a');
inline const std::string kPinNeuf(64, 'b');
inline const std::string kMdpNeuf(64, 'c');

// The client side of the tests holds sockets as int: on Windows a SOCKET is a handle, and handles
// fit in 32 bits on 64-bit Windows.
#ifdef _WIN32
inline const bool kWinsockPret = [] {
  WSADATA donnees;
  return WSAStartup(MAKEWORD(2, 2), &donnees) == 0;
}();
inline constexpr int kFinEnvoi = SD_SEND;
inline constexpr int kSansSignal = 0;
inline int fermerSocket(int fd) { return ::closesocket(static_cast<SOCKET>(fd)); }
inline int nouveauSocket() { return static_cast<int>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)); }
inline void definirDelais(int fd, int delaiMs) {
  const DWORD t = static_cast<DWORD>(delaiMs);
  ::setsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
  ::setsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
}
#else
inline constexpr int kFinEnvoi = SHUT_WR;
inline constexpr int kSansSignal = MSG_NOSIGNAL;
inline int fermerSocket(int fd) { return ::close(fd); }
inline int nouveauSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
inline void definirDelais(int fd, int delaiMs) {
  timeval t{delaiMs / 1000, static_cast<suseconds_t>((delaiMs % 1000) * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}
#endif

/** recv on a test socket: the bytes read, 0 at end, negative on error or time-out. */
inline long recevoirEssai(int fd, char* tampon, std::size_t capacite, int drapeaux = 0) {
  return static_cast<long>(::recv(fd, tampon, static_cast<int>(capacite), drapeaux));
}

// The key sealing the state file's pending changes, as the owner's window hands it over (any 32 bytes).
inline const std::string kCleEtatEssai = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

/** A fresh folder under the temporary directory, removed at the end. */
struct DossierTemporaire {
  std::filesystem::path chemin;
  DossierTemporaire() {
    std::random_device alea;
    chemin = std::filesystem::temp_directory_path() / ("okavix-wifi-test-" + std::to_string(alea()) + std::to_string(alea()));
    std::filesystem::create_directories(chemin);
  }
  ~DossierTemporaire() {
    std::error_code e;
    std::filesystem::remove_all(chemin, e);
  }
};

/** A port that was free a moment ago on 127.0.0.1 (the server tries the next nine as well). */
inline std::uint16_t portLibre() {
  const int fd = nouveauSocket();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  fermerSocket(fd);
  return ntohs(a.sin_port);
}

/** The front end the test server serves: an entry page, an icon under two names. */
inline const std::string kPageEssai =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>OKAVIX</title></head><body><div id=\"root\"></div></body></html>";
inline const std::string kIconeEssai = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";

/** A lookup like the asset store's: the key itself, else the entry page. */
inline std::optional<FichierFront> chercherFichierEssai(std::string_view chemin) {
  if (chemin == "favicon.svg" || chemin == "medias/logos/favicon.svg") return FichierFront{kIconeEssai, "image/svg+xml"};
  return FichierFront{kPageEssai, "text/html"};
}

/** Whether the owner's window has handed the state key over when the test starts. */
enum class CleEtatAuDepart {
  Remise,    // as at a usual start: the key comes before sign-in, so before the server starts
  Attendue,  // not yet (the keyring could not open the data key, an older database): tests of that wait
};

/** Loopback-only runtime with a clock the test moves by hand and its own data folder. */
struct RuntimeTest {
  DossierTemporaire dossier;
  std::atomic<std::uint64_t> maintenant{kDebutHorloge};
  WifiRuntime runtime{chercherFichierEssai};

  explicit RuntimeTest(CleEtatAuDepart cle = CleEtatAuDepart::Remise) {
    runtime.options.adresseEcoute = "127.0.0.1";
    runtime.options.chercherAdresseReseau = false;
    runtime.horloge = [this] { return maintenant.load(); };
    runtime.dossierDonnees = [this] { return std::optional<std::filesystem::path>(dossier.chemin); };
    if (cle == CleEtatAuDepart::Remise) {
      // The bytes of kCleEtatEssai, set before anything reads the state file: the first read opens with it.
      CleEtat octets{};
      for (std::size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<unsigned char>(i);
      runtime.cleEtat = octets;
    }
  }

  /** Keeps the state in another folder, as the same program does again after a restart. */
  void utiliserDossier(const std::filesystem::path& chemin) {
    runtime.dossierDonnees = [chemin] { return std::optional<std::filesystem::path>(chemin); };
  }

  /** Hands the state file's key over through the command table, as the owner's window does after its start. */
  Json definirCle(const std::string& cleBase64 = kCleEtatEssai) {
    ContexteCommande contexte{runtime};
    Json reponse;
    appelerCommande("definir_cle_etat_wifi", Json{{"cleBase64", cleBase64}}, contexte, [&](Reponse r) {
      EXPECT_TRUE(r.ok()) << r.erreur();
      if (r.ok() && r.valeur()) reponse = Json::parse(*r.valeur());
    });
    return reponse;
  }

  /** Starts through the command and returns the port it listens on. */
  std::uint16_t demarrer(const Json& snapshot = Json::object(), std::uint16_t port = 0) {
    const auto r = demarrerServeurWifi(runtime, port == 0 ? portLibre() : port, snapshot.dump());
    EXPECT_TRUE(r.ok()) << r.erreur();
    return r.ok() ? Json::parse(r.valeur())["port"].get<std::uint16_t>() : std::uint16_t{0};
  }

  void publier(const Json& snapshot) {
    const auto r = majSnapshotWifi(runtime, snapshot.dump());
    ASSERT_TRUE(r.ok()) << r.erreur();
  }

  /** The owner's pull without storing it: everything stays offered. */
  Json tirerSansConfirmer() { return Json::parse(tirerMutationsWifi(runtime)); }

  /** The owner's pull, then its confirmation once stored, as the owner's cycle does. */
  Json tirer() {
    Json tire = tirerSansConfirmer();
    const auto confirme = confirmerMutationsWifi(runtime, std::to_string(tire["lot"].get<std::uint64_t>()));
    EXPECT_TRUE(confirme.ok()) << confirme.erreur();
    return tire;
  }

  /** Runs a command through the command table, as the page and okavix-cmd do. */
  Reponse commande(std::string_view nom, const Json& arguments = Json::object()) {
    ContexteCommande contexte{runtime};
    Reponse reponse = erreur("aucune réponse");
    appelerCommande(nom, arguments, contexte, [&](Reponse r) { reponse = std::move(r); });
    return reponse;
  }
};

/**
 * A connected client socket to 127.0.0.1:port with a receive time-out, or -1. `source` is the
 * loopback address the client speaks from (127.0.0.1 by default; any 127.x.y.z stands for another
 * device, since the server counts connections and failures per peer address).
 */
inline int connecter(std::uint16_t port, int delaiMs = 5000, const char* source = nullptr, int tamponReception = 0) {
  const int fd = nouveauSocket();
  if (tamponReception > 0) {
    // Before connecting, so that the window the server sees is small: a reader that reads slowly.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&tamponReception), sizeof tamponReception);
  }
  if (source != nullptr) {
    sockaddr_in depuis{};
    depuis.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &depuis.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&depuis), sizeof depuis) != 0) {
      fermerSocket(fd);
      return -1;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    fermerSocket(fd);
    return -1;
  }
  definirDelais(fd, delaiMs);
  return fd;
}

inline bool envoyer(int fd, std::string_view octets) {
  while (!octets.empty()) {
    const auto n = ::send(fd, octets.data(), static_cast<int>(octets.size()), kSansSignal);
    if (n <= 0) return false;
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/** Everything the server sends until it closes (or the receive time-out passes). */
inline std::string toutLire(int fd) {
  std::string recu;
  char bloc[65536];
  while (true) {
    const long n = recevoirEssai(fd, bloc, sizeof bloc);
    if (n <= 0) break;
    recu.append(bloc, static_cast<std::size_t>(n));
  }
  return recu;
}

/** Waits (bounded) until the server handles `nombre` connections. */
inline bool attendreConnexions(okavix::WifiRuntime& runtime, std::size_t nombre) {
  for (int i = 0; i < 500; ++i) {
    if (runtime.connexionsOuvertes.load() == nombre) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

/** The loopback address standing for device number `n` (127.0.1.n, then 127.0.2.x...). */
inline std::string adresseAppareil(int n) { return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250); }

/** Sends raw bytes on a new connection and returns the raw answer ("" when closed without one). */
inline std::string echangeBrut(std::uint16_t port, std::string_view octets, int delaiMs = 5000,
                               const char* source = nullptr) {
  const int fd = connecter(port, delaiMs, source);
  if (fd < 0) return "<connexion refusée>";
  envoyer(fd, octets);
  std::string recu = toutLire(fd);
  fermerSocket(fd);
  return recu;
}

struct ReponseTest {
  int code = 0;
  std::string entete;
  std::string corps;
  Json json() const { return Json::parse(corps, nullptr, false); }
};

inline ReponseTest decouper(const std::string& brut) {
  ReponseTest r;
  const std::size_t fin = brut.find("\r\n\r\n");
  if (brut.size() < 12 || fin == std::string::npos) return r;
  r.code = std::stoi(brut.substr(9, 3));
  r.entete = brut.substr(0, fin + 4);
  r.corps = brut.substr(fin + 4);
  return r;
}

/** One request: method, target, optional JSON body and bearer token, from a loopback address. */
inline ReponseTest requete(std::uint16_t port, std::string_view methode, std::string_view cible,
                           const std::optional<Json>& corps = std::nullopt, std::string_view jeton = {},
                           int delaiMs = 5000, const char* source = nullptr) {
  std::string texte = corps ? corps->dump() : std::string();
  std::string brut = std::string(methode) + " " + std::string(cible) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!jeton.empty()) brut += "Authorization: Bearer " + std::string(jeton) + "\r\n";
  if (corps) brut += "Content-Type: application/json\r\nContent-Length: " + std::to_string(texte.size()) + "\r\n";
  brut += "\r\n" + texte;
  return decouper(echangeBrut(port, brut, delaiMs, source));
}

/** An office with one account of each kind the tests need. PIN digests are plain markers here. */
inline Json snapshotBureau() {
  const auto compte = [](const char* id, const char* identifiant, const char* role, bool actif, const char* pin,
                         const char* mdp, bool premierAcces) {
    Json c{{"id", id},          {"identifiant", identifiant}, {"nom_complet", std::string("Nom ") + identifiant},
           {"actif", actif},    {"premier_acces", premierAcces}, {"sel_hex", std::string("sel-") + id},
           {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}};
    if (role != nullptr) c["role"] = role;
    return c;
  };
  return Json{
      {"app_nom", "OKAVIX Jurivex Pro"},
      {"app_version", "2.1.0"},
      {"identifiant_paquet", "okavix-jurivex"},
      {"structure", {{"nomOrganisme", "Clinique juridique du quartier"}}},
      {"comptes",
       Json::array({compte("c-prop", "proprio", "proprietaire", true, "pin-prop", "", false),
                    compte("c-gest", "Gerant", "gestionnaire", true, "pin-gest", "mdp-gest", false),
                    compte("c-oper", "awa", "operateur", true, "pin-awa", "mdp-awa", false),
                    compte("c-lect", "lecteur1", "lecteur", true, "pin-lect", "mdp-lect", false),
                    compte("c-sans", "sansrole", nullptr, true, "pin-sans", "mdp-sans", false),
                    compte("c-nouv", "nouveau", "operateur", true, "pin-init", "mdp-init", true),
                    compte("c-off", "parti", "operateur", false, "pin-off", "mdp-off", false)})},
      {"invitations",
       Json::array({{{"code", "111111"}, {"collaborateur_id", "c-nouv"}, {"identifiant", "nouveau"}, {"statut", "active"},
                     {"expire_le_ms", kDebutHorloge + 900'000}},
                    {{"code", "222222"}, {"collaborateur_id", "c-oper"}, {"statut", "consommee"}},
                    {{"code", "333333"}, {"collaborateur_id", "c-oper"}, {"statut", "annulee"}},
                    {{"code", "444444"}, {"collaborateur_id", "c-oper"}, {"statut", "active"},
                     {"expire_le_ms", kDebutHorloge - 1}},
                    {{"code", "555555"}, {"collaborateur_id", "c-inconnu"}, {"identifiant", "fantome"}, {"statut", "active"}},
                    {{"code", "666666"}, {"collaborateur_id", "c-off"}, {"statut", "active"}},
                    {{"code", "777777"}, {"identifiant", "AWA"}, {"statut", "active"}, {"expire_le_ms", 0}}})},
      {"tables",
       {{kEcoutes, Json::array({{{"id", "e1"}, {"objet", "Litige foncier"}, {"version_enregistrement", 4},
                                  {"cree_le", "2025-12-01T10:00:00.000Z"}}})}}},
      {"tombstones", Json::array()}};
}

/** Signs in through the API and returns the token ("" on failure). */
inline std::string connexion(std::uint16_t port, const std::string& identifiant, const std::string& pin,
                             const std::string& mdp) {
  const auto r = requete(port, "POST", "/api/wifi/login",
                         Json{{"identifiant", identifiant}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}});
  EXPECT_EQ(r.code, 200) << r.corps;
  return r.json().value("token", "");
}

}  // namespace okavix::wifi::test
