/*
 * Checks a bearer token against the sessions in EtatCollaboration, revokes sessions that have
 * expired, gone idle or lost their account, and issues new random tokens. verifierSession both
 * checks and mutates: a success stores the current time as derniere_activite_ms, so each accepted
 * request restarts the inactivity clock, while sessionActive and sessionsActives only read. Tokens
 * are compared with egauxTempsConstant.
 */
#include "wifi/regles_session.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "wifi/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

// Milliseconds since the last activity; a session without that field counts as idle since time 0,
// and a clock earlier than the stored time gives 0.
std::uint64_t inactivite(const Json& session, std::uint64_t maintenantMs) {
  const auto derniere = champEntier(session, "derniere_activite_ms");
  if (!derniere) return maintenantMs;
  return maintenantMs > *derniere ? maintenantMs - *derniere : 0;
}

}  // namespace

std::variant<Json, RefusSession> verifierSession(EtatCollaboration& etat, const std::string& jeton,
                                                  std::uint64_t maintenantMs) {
  if (jeton.empty()) return RefusSession{"Jeton de session manquant."};
  Json* trouvee = nullptr;
  for (Json& session : etat.sessions) {
    // Sessions are compared in order until the first match.
    if (egauxTempsConstant(champTexte(session, "token"), jeton)) {
      trouvee = &session;
      break;
    }
  }
  if (trouvee == nullptr) return RefusSession{"Session inconnue ou expirée."};
  Json& session = *trouvee;
  if (champVrai(session, "revoquee")) return RefusSession{"Session révoquée par le Propriétaire."};
  const auto expire = champEntier(session, "expire_le_ms");
  // A session without an expiry time counts as expired; setting revoquee makes later checks stop
  // at the revoked test.
  if (!expire || *expire < maintenantMs) {
    session["revoquee"] = true;
    return RefusSession{"Session expirée (durée maximale de 24 heures atteinte)."};
  }
  if (inactivite(session, maintenantMs) > kInactiviteMaxMs) {
    session["revoquee"] = true;
    return RefusSession{"Session expirée après 5 minutes d'inactivité."};
  }
  const Json* compte = compteParId(etat, champTexte(session, "compte_id"));
  // A missing account refuses the request without revoking the session.
  if (compte == nullptr) return RefusSession{"Compte collaborateur introuvable."};
  if (!champVrai(*compte, "actif")) {
    session["revoquee"] = true;
    return RefusSession{"Ce compte a été révoqué par le Propriétaire."};
  }
  // Reached only after every check passes; the account's JSON is returned by value.
  session["derniere_activite_ms"] = maintenantMs;
  return *compte;
}

bool sessionActive(const Json& session, std::uint64_t maintenantMs) {
  const auto expire = champEntier(session, "expire_le_ms");
  return !champVrai(session, "revoquee") && expire && *expire > maintenantMs &&
         inactivite(session, maintenantMs) <= kInactiviteMaxMs;
}

Json sessionsActives(const EtatCollaboration& etat, std::uint64_t maintenantMs) {
  Json actives = Json::array();
  for (const Json& session : etat.sessions) {
    if (sessionActive(session, maintenantMs)) actives.push_back(session);
  }
  return actives;
}

bool revoquerJeton(EtatCollaboration& etat, const std::string& jeton) {
  bool trouve = false;
  for (Json& session : etat.sessions) {
    // Every matching session is revoked, not only the first; non-object entries are skipped.
    if (session.is_object() && egauxTempsConstant(champTexte(session, "token"), jeton)) {
      session["revoquee"] = true;
      trouve = true;
    }
  }
  return trouve;
}

std::string nouveauJeton() {
  std::array<unsigned char, 32> octets{};
  std::size_t lus = 0;
  // getrandom may fill fewer bytes than asked or be interrupted by a signal, so the loop continues
  // until all 32 bytes are in.
  while (lus < octets.size()) {
    const ssize_t n = getrandom(octets.data() + lus, octets.size() - lus, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("source aléatoire du système indisponible");
    }
    lus += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string jeton;
  jeton.reserve(64);
  // Each byte becomes two lowercase hex digits, giving a 64-character token.
  for (unsigned char o : octets) {
    jeton.push_back(kHex[o >> 4]);
    jeton.push_back(kHex[o & 0x0F]);
  }
  return jeton;
}

}  // namespace okavix::wifi
