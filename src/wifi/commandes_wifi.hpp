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

/**
 * The owner's publish of what changed since its own last one. `base` names that publish (the
 * `publication` of its answer); an empty `base` makes `differenceJson` a whole snapshot. Answers
 * {ok: true, revision, publication}; {ok: false, complet_requis: true, revision} when `base` is not
 * the last publish the host took (a restart, another publish meanwhile), and then nothing changed;
 * or "Différence JSON invalide : " + the parser's message.
 */
Resultat<std::string> majDifferenceWifi(WifiRuntime& runtime, const std::string& base, const std::string& differenceJson);

/** {mutations, comptes_maj, invitations_maj, sessions, revision, lot}; nothing leaves until confirmed. */
std::string tirerMutationsWifi(WifiRuntime& runtime);

/** The owner stored the pull numbered `lot` (decimal text): {ok: true, en_attente}, or the French error text. */
Resultat<std::string> confirmerMutationsWifi(WifiRuntime& runtime, const std::string& lot);

void revoquerSessionWifi(WifiRuntime& runtime, const std::string& jeton);

/**
 * The key that seals colleagues' pending changes in the state file: 32 bytes as standard base64,
 * kept in memory only. The changes the file kept sealed are opened and taken, then the file is
 * written sealed. {ok: true, en_attente}; {ok: false, code: "cle_etat_refusee", illisibles, en_attente}
 * when a kept block does not open with it (the block stays in the file; the key is still used for
 * what is written from now on); or the French error text for a key that is not 32 bytes of base64.
 */
Resultat<std::string> definirCleEtatWifi(WifiRuntime& runtime, const std::string& cleBase64);

}  // namespace okavix::wifi
