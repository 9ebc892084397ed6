#include "wifi/reseau/serveur_wifi.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/plateforme.hpp"
#include "platform/sockets.hpp"
#include "wifi/reseau/adresse_reseau.hpp"
#include "wifi/http/requete_http.hpp"
#include "wifi/api/routeur_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

namespace okavix::wifi {

namespace {

using Horloge = std::chrono::steady_clock;

constexpr auto kPauseErreurAccept = std::chrono::milliseconds(60);
constexpr auto kDureeVidageMax = std::chrono::milliseconds(1000);

using plateforme::Attente;
using plateforme::Socket;

/**
 * Writes until done, the peer is gone, or the deadline for the whole answer has passed: a peer that
 * reads a few bytes now and then cannot keep its thread forever. False when the answer was cut.
 */
bool envoyerTout(Socket fd, std::string_view octets, bool suite, Horloge::time_point limite) {
  while (!octets.empty()) {
    if (Horloge::now() >= limite) return false;
    const std::ptrdiff_t n = plateforme::envoyer(fd, octets.data(), octets.size(), suite);
    if (n <= 0) return false;  // write errors are ignored: the peer is gone or stalled past the time-out
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/**
 * After answering, read what the peer may still send (the rest of an over-long body) until it closes,
 * for a bounded time: closing with unread data would reset the connection and could destroy the answer
 * before the peer has read it.
 */
void viderAvantFermeture(Socket fd) {
  plateforme::fermerEnvoi(fd);
  const auto limite = Horloge::now() + kDureeVidageMax;
  char poubelle[4096];
  while (true) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
    if (reste <= 0) return;
    const Attente attente = plateforme::attendreLecture(fd, static_cast<int>(reste));
    if (attente == Attente::Interrompue) continue;
    if (attente != Attente::Prete) return;
    if (plateforme::recevoir(fd, poubelle, sizeof poubelle) <= 0) return;
  }
}

/**
 * Bytes one connection holds (its request as read, its answer), counted against the budget shared by
 * all connections, and given back when the connection ends.
 */
class ReservationOctets {
 public:
  ReservationOctets(std::atomic<std::size_t>& total, std::size_t max) : total_(total), max_(max) {}
  ReservationOctets(const ReservationOctets&) = delete;
  ReservationOctets& operator=(const ReservationOctets&) = delete;
  ~ReservationOctets() { total_ -= tenus_; }

  /** False, taking nothing, when the budget cannot hold `n` more bytes. */
  bool prendre(std::size_t n) {
    const std::size_t avant = total_.fetch_add(n);
    if (avant + n > max_) {
      total_ -= n;
      return false;
    }
    tenus_ += n;
    return true;
  }

 private:
  std::atomic<std::size_t>& total_;
  std::size_t max_;
  std::size_t tenus_ = 0;
};

void signalerErreur(const char* quand, const char* quoi) {
  std::fprintf(stderr, "okavix : serveur Wi-Fi local, %s : %s\n", quand, quoi);
}

void traiterConnexion(WifiRuntime& runtime, Socket fd, const std::string& adressePair) {
  const OptionsServeurWifi options = runtime.options;
  plateforme::reglerConnexion(fd, options.delaiSocketMs);
  ReservationOctets reservation(runtime.octetsEnMemoire, options.octetsEnMemoireMax);

  // Each read waits at most the socket time-out, and all reads together at most the request deadline,
  // so a peer trickling one byte at a time cannot keep its thread forever. Every byte read counts
  // against the shared budget: when it is spent the connection is closed without an answer (its peer
  // sees a network failure and tries again later).
  const auto limite = Horloge::now() + std::chrono::milliseconds(options.delaiLectureRequeteMs);
  const SourceOctets source = [&](char* tampon, std::size_t capacite) -> std::ptrdiff_t {
    while (true) {
      const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()).count();
      if (reste <= 0) return -1;
      const Attente attente =
          plateforme::attendreLecture(fd, static_cast<int>(std::min<long long>(reste, options.delaiSocketMs)));
      if (attente == Attente::Interrompue) continue;
      if (attente != Attente::Prete) return -1;
      const std::ptrdiff_t n = plateforme::recevoir(fd, tampon, capacite);
      if (n > 0 && !reservation.prendre(static_cast<std::size_t>(n))) return -1;
      return n;
    }
  };

  auto requete = lireRequete(source);
  if (!requete) return;  // closed without an answer
  requete->adressePair = adressePair;
  ReponseHttp reponse;
  try {
    reponse = traiterRequete(*requete, runtime);
  } catch (const std::exception& e) {
    signalerErreur(("réponse à " + requete->methode + " " + requete->chemin).c_str(), e.what());
    reponse = reponseTexte(500, "Internal Server Error");
  }
  const std::string entete = enTeteReponse(reponse);
  // A shared part is held once for all readers; what is this answer's own counts here.
  if (!reservation.prendre(entete.size() + reponse.corps.size() + reponse.fin.size())) return;
  // The answer is written after the state lock is released: a peer that does not read cannot hold the
  // lock for the length of the send time-out.
  const auto limiteEcriture = Horloge::now() + std::chrono::milliseconds(options.delaiEcritureReponseMs);
  const std::string_view morceaux[] = {entete, reponse.corps,
                                       reponse.corpsPartage ? std::string_view(*reponse.corpsPartage) : std::string_view(),
                                       reponse.fin};
  bool envoye = true;
  for (std::size_t i = 0; i < std::size(morceaux) && envoye; ++i) {
    bool suiteNonVide = false;
    for (std::size_t j = i + 1; j < std::size(morceaux); ++j) suiteNonVide = suiteNonVide || !morceaux[j].empty();
    envoye = envoyerTout(fd, morceaux[i], suiteNonVide, limiteEcriture);
  }
  if (envoye) viderAvantFermeture(fd);
}

void demarrerConnexion(WifiRuntime& runtime, Socket fd, std::uint32_t adresse) {
  {
    // Over the bound, in all or from this address: closed at once, the others go on. One peer cannot
    // take every connection the server will hold.
    std::lock_guard verrou(runtime.verrouSockets);
    std::size_t& depuisAdresse = runtime.connexionsParAdresse[adresse];
    if (runtime.connexionsOuvertes.load() >= runtime.options.connexionsMax ||
        depuisAdresse >= runtime.options.connexionsParAdresseMax) {
      if (depuisAdresse == 0) runtime.connexionsParAdresse.erase(adresse);
      plateforme::fermer(fd);
      return;
    }
    ++depuisAdresse;
    ++runtime.connexionsOuvertes;
    runtime.socketsOuverts.insert(fd);
  }
  const auto fermer = [&runtime, fd, adresse] {
    {
      // Forgotten before it is closed, so the number is never shut down after the system reuses it.
      std::lock_guard verrou(runtime.verrouSockets);
      runtime.socketsOuverts.erase(fd);
      if (--runtime.connexionsParAdresse[adresse] == 0) runtime.connexionsParAdresse.erase(adresse);
    }
    plateforme::fermer(fd);
    --runtime.connexionsOuvertes;  // last touch of the runtime
  };
  try {
    std::thread([&runtime, fd, adresse, fermer] {
      try {
        traiterConnexion(runtime, fd, enPointe(adresse));
      } catch (const std::exception& e) {
        signalerErreur("connexion", e.what());
      } catch (...) {
        signalerErreur("connexion", "exception inconnue");
      }
      fermer();
    }).detach();
  } catch (const std::exception& e) {
    signalerErreur("création du fil de la connexion", e.what());
    fermer();  // no thread for it: drop this connection, keep accepting
  }
}

void boucleAccept(WifiRuntime& runtime, Socket ecouteur) {
  const int attenteMs = runtime.options.attenteAcceptMs;
  while (runtime.enCours.load()) {
    // Waiting on the listener answers a new connection at once and still notices a stop within one wait.
    const Attente attente = plateforme::attendreLecture(ecouteur, attenteMs);
    if (attente == Attente::Erreur) std::this_thread::sleep_for(kPauseErreurAccept);
    if (attente != Attente::Prete) continue;
    while (runtime.enCours.load()) {
      Socket fd = plateforme::kSocketInvalide;
      std::uint32_t adresse = 0;
      const auto acceptation = plateforme::accepter(ecouteur, fd, adresse);
      if (acceptation == plateforme::Acceptation::Acceptee) {
        demarrerConnexion(runtime, fd, adresse);
        continue;
      }
      if (acceptation == plateforme::Acceptation::Erreur) std::this_thread::sleep_for(kPauseErreurAccept);
      break;
    }
  }
  plateforme::fermer(ecouteur);
}

}  // namespace

Statut ouvrirServeur(WifiRuntime& runtime, std::uint16_t port) {
  // A previous accept thread told to stop still holds its listener until its next wait ends.
  if (runtime.filAccept.joinable()) runtime.filAccept.join();

  const std::string& adresse = runtime.options.adresseEcoute;
  const std::uint32_t premier = port == 0 ? 47820 : port;
  const std::uint32_t fin = std::min<std::uint32_t>(premier + 10, 65535);
  plateforme::Ecoute ecoute;
  for (std::uint32_t candidat = premier; candidat < fin && ecoute.socket == plateforme::kSocketInvalide; ++candidat) {
    ecoute = plateforme::ecouterTcp(adresse, static_cast<std::uint16_t>(candidat));
  }
  if (ecoute.socket == plateforme::kSocketInvalide) ecoute = plateforme::ecouterTcp(adresse, 0);
  if (ecoute.socket == plateforme::kSocketInvalide) {
    return erreur("Impossible d'ouvrir le port Wi-Fi local : " + ecoute.erreur);
  }
  const Socket ecouteur = ecoute.socket;
  std::string cause;
  const auto portOuvert = plateforme::portLocal(ecouteur, cause);
  if (!portOuvert) {
    plateforme::fermer(ecouteur);
    return erreur("Adresse locale indisponible : " + cause);
  }
  const std::string ip = runtime.options.chercherAdresseReseau ? choisirAdresseReseau(sondeUdp) : "127.0.0.1";
  {
    std::lock_guard verrou(runtime.verrou);
    runtime.etat.ip = ip;
    runtime.etat.port = *portOuvert;
  }
  runtime.enCours = true;
  try {
    runtime.filAccept = std::thread(boucleAccept, std::ref(runtime), ecouteur);
  } catch (const std::exception& e) {
    runtime.enCours = false;
    plateforme::fermer(ecouteur);
    return erreur("Configuration socket impossible : " + std::string(e.what()));
  }
  return succes();
}

void demanderArret(WifiRuntime& runtime) { runtime.enCours = false; }

}  // namespace okavix::wifi
