/*
 * Applies the session rules to the sessions held in the collaboration state, with every instant in
 * milliseconds passed in by the caller. verifierSession checks a token on each request: on expiry,
 * inactivity or an inactive account it marks the session ended and refuses, and otherwise it
 * stamps the session's activity. sessionActive and sessionsActives apply the same time tests
 * without changing anything. ouvrirSession prunes idle sessions and caps each account's live
 * sessions before appending, revoquerJeton ends sessions by token, and nouveauJeton makes new
 * tokens.
 */
#include "wifi/etat/regles_session.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/plateforme.hpp"
#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

// A session with no recorded activity counts as idle since instant 0, so it passes the 300000 ms
// limit at any later instant. A clock behind the last activity gives 0 instead of wrapping the
// unsigned difference.
std::uint64_t inactivite(const Session& session, std::uint64_t maintenantMs) {
  if (!session.derniereActiviteMs) return maintenantMs;
  return maintenantMs > *session.derniereActiviteMs ? maintenantMs - *session.derniereActiviteMs : 0;
}

}  // namespace

Resultat<Json> verifierSession(EtatCollaboration& etat, const std::string& jeton, std::uint64_t maintenantMs) {
  if (jeton.empty()) return erreur("Jeton de session manquant.");
  const auto trouvee = std::find_if(etat.sessions.begin(), etat.sessions.end(),
                                    [&](const Session& s) { return egauxTempsConstant(s.token, jeton); });
  if (trouvee == etat.sessions.end()) return erreur("Session inconnue ou expirée.");
  Session& session = *trouvee;
  if (session.revoquee) return erreur("Session révoquée par le Propriétaire.");
  // A session with no expiry time counts as expired. Expiry is tested before inactivity, so a
  // session that is both expired and idle gets the expiry message. Once marked, later checks of
  // the same token stop at the revoked test.
  if (!session.expireLeMs || *session.expireLeMs < maintenantMs) {
    session.revoquee = true;
    return erreur("Session expirée (durée maximale de 24 heures atteinte).");
  }
  // The limit is inclusive: 300000 ms idle still passes, while 300001 ms is refused.
  if (inactivite(session, maintenantMs) > kInactiviteMaxMs) {
    session.revoquee = true;
    return erreur("Session expirée après 5 minutes d'inactivité.");
  }
  const Json* compte = compteParId(etat, session.compteId);
  if (compte == nullptr) return erreur("Compte collaborateur introuvable.");
  if (!champVrai(*compte, "actif")) {
    session.revoquee = true;
    return erreur("Ce compte a été révoqué par le Propriétaire.");
  }
  // Activity is renewed only after every check has passed, so a refused request never extends a
  // session.
  session.derniereActiviteMs = maintenantMs;
  return *compte;
}

// The session's end must be strictly after the given instant.
bool sessionActive(const Session& session, std::uint64_t maintenantMs) {
  return !session.revoquee && session.expireLeMs && *session.expireLeMs > maintenantMs &&
         inactivite(session, maintenantMs) <= kInactiviteMaxMs;
}

Json sessionsActives(const EtatCollaboration& etat, std::uint64_t maintenantMs) {
  Json actives = Json::array();
  for (const Session& session : etat.sessions) {
    if (sessionActive(session, maintenantMs)) actives.push_back(versJson(session));
  }
  return actives;
}

void ouvrirSession(EtatCollaboration& etat, Session session, std::uint64_t maintenantMs) {
  // Pruning looks only at idleness, so ended and live sessions are forgotten alike once idle past
  // the limit.
  std::erase_if(etat.sessions, [&](const Session& s) { return inactivite(s, maintenantMs) > kInactiviteMaxMs; });
  // For example, with 10 live sessions for the account, the loop below erases its oldest one,
  // leaving 9, and the append then brings it back to 10.
  std::size_t duCompte = 0;
  for (const Session& s : etat.sessions) duCompte += !s.revoquee && s.compteId == session.compteId;
  // Sign-in order is creation order: the first ones found are the oldest.
  for (auto it = etat.sessions.begin(); duCompte >= kSessionsParCompteMax && it != etat.sessions.end();) {
    if (!it->revoquee && it->compteId == session.compteId) {
      it = etat.sessions.erase(it);
      --duCompte;
    } else {
      ++it;
    }
  }
  // Appending at the end keeps the list in sign-in order, which the cap above relies on.
  etat.sessions.push_back(std::move(session));
}

// The scan does not stop at the first match, so every session holding the token is ended.
bool revoquerJeton(EtatCollaboration& etat, const std::string& jeton) {
  bool trouve = false;
  for (Session& session : etat.sessions) {
    if (egauxTempsConstant(session.token, jeton)) {
      session.revoquee = true;
      trouve = true;
    }
  }
  return trouve;
}

std::string nouveauJeton() {
  std::array<unsigned char, 32> octets{};
  // When the system random source fails, it throws and produces no token.
  if (!plateforme::octetsAleatoires(octets.data(), octets.size())) {
    throw std::runtime_error("source aléatoire du système indisponible");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string jeton;
  jeton.reserve(64);
  // Each byte gives two digits, high half first: 0xA7 gives "a7", so 32 bytes give 64 characters.
  for (unsigned char o : octets) {
    jeton.push_back(kHex[o >> 4]);
    jeton.push_back(kHex[o & 0x0F]);
  }
  return jeton;
}

}  // namespace okavix::wifi
