// Session rules: the check made on every authenticated request, the active test, new tokens.
#pragma once

#include <cstdint>
#include <string>

#include "commun/resultat.hpp"
#include "wifi/etat/etat_collaboration.hpp"

namespace okavix::wifi {

inline constexpr std::uint64_t kInactiviteMaxMs = 300'000;    // 5 minutes
inline constexpr std::uint64_t kDureeSessionMs = 86'400'000;  // 24 hours

/**
 * Checks a bearer token and renews the session's activity on success. Returns a copy of the
 * session's account, or the refusal's message (always answered 401). May end the session (expiry,
 * inactivity, account revoked).
 */
Resultat<Json> verifierSession(EtatCollaboration& etat, const std::string& jeton, std::uint64_t maintenantMs);

/** Not ended, not past its 24 hours, and idle for at most 5 minutes. */
bool sessionActive(const Session& session, std::uint64_t maintenantMs);

/** The active sessions as JSON objects (token included), in list order. */
Json sessionsActives(const EtatCollaboration& etat, std::uint64_t maintenantMs);

// Live sessions one account may hold (a colleague's few devices, each signed in again now and then);
// a sign-in past it ends the account's oldest session.
inline constexpr std::size_t kSessionsParCompteMax = 10;

/**
 * Adds a new session: first forgets the sessions idle past the inactivity limit (ended ones included,
 * so that a device learns why its session ended for a while, not forever), then ends and forgets the
 * account's oldest live sessions past kSessionsParCompteMax. The list stays bounded however often
 * anyone signs in.
 */
void ouvrirSession(EtatCollaboration& etat, Session session, std::uint64_t maintenantMs);

/** Ends every session holding this token (constant-time comparison); true when one matched. */
bool revoquerJeton(EtatCollaboration& etat, const std::string& jeton);

/** 64 lower-case hexadecimal characters from the operating system's cryptographic random source. */
std::string nouveauJeton();

}  // namespace okavix::wifi
