// The collaboration commands of the command table, as plain functions over WifiRuntime.
#pragma once

#include <cstdint>
#include <string>

#include "commun/resultat.hpp"

namespace okavix {
struct WifiRuntime;
}

namespace okavix::wifi {

/**
 * Applies the snapshot and merges the state file (when the snapshot parses), then starts if stopped.
 * The server status as JSON text, or the French error text.
 */
Resultat<std::string> demarrerServeurWifi(WifiRuntime& runtime, std::uint16_t port, const std::string& snapshotJson);

std::string etatServeurWifi(WifiRuntime& runtime);

void arreterServeurWifi(WifiRuntime& runtime);

/** {ok: true, revision} or "Snapshot JSON invalide : " + the parser's message (nothing changed). */
Resultat<std::string> majSnapshotWifi(WifiRuntime& runtime, const std::string& snapshotJson);

/** {mutations, comptes_maj, invitations_maj, sessions, revision, lot}; nothing leaves until confirmed. */
std::string tirerMutationsWifi(WifiRuntime& runtime);

/** The owner stored the pull numbered `lot` (decimal text): {ok: true, en_attente}, or the French error text. */
Resultat<std::string> confirmerMutationsWifi(WifiRuntime& runtime, const std::string& lot);

void revoquerSessionWifi(WifiRuntime& runtime, const std::string& jeton);

}  // namespace okavix::wifi
