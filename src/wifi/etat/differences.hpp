// Telling a colleague's phone only what changed since the revision it holds, and taking from the
// owner only what changed since its last publish. Records and tombstones are compared by content:
// an unchanged republish notes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wifi/etat/etat_collaboration.hpp"

namespace okavix::wifi {

/** Notes in the histories what differs between the held tables and `nouvelles` (a table map); true when anything did. */
bool noterTablesRemplacees(EtatCollaboration& etat, const Json& nouvelles, std::uint64_t revision);

/** The same for the tombstone list. */
bool noterTombstonesRemplaces(EtatCollaboration& etat, const Json& nouveaux, std::uint64_t revision);

/**
 * Applies what the owner changed since its last publish: `tables` {table: [records]} replaced or
 * added by id, `supprimees` {table: [ids]} removed, and any of the snapshot's other keys, taken as
 * appliquerSnapshot takes them. Records that are not objects with a non-empty text `id`, and ids
 * that are not texts, are skipped. Pending changes stay laid over the result.
 */
void appliquerDifference(EtatCollaboration& etat, const Json& difference);

/** Can the changes after `revision` of history `lignee` be told (else the whole registers go)? */
bool differencesConnues(const EtatCollaboration& etat, std::string_view lignee, std::uint64_t revision);

/**
 * What changed after `revision`: {tables: {table: [records changed or added]}, supprimees: {table:
 * [ids]}, tombstones: [added or changed], tombstones_retirees: [{table, id}]}, with `structure` when
 * it changed. A record removed and back since is in both `supprimees` and `tables`.
 */
Json differencesDepuis(const EtatCollaboration& etat, std::uint64_t revision);

/** A record written or removed by an accepted change, and the tombstones it touched, at the current revision. */
void noterFicheEcrite(EtatCollaboration& etat, const std::string& table, const std::string& id);
void noterFicheRetiree(EtatCollaboration& etat, const std::string& table, const std::string& id);
void noterTombstoneEcrit(EtatCollaboration& etat, const std::string& table, const std::string& id);
void noterTombstoneRetire(EtatCollaboration& etat, const std::string& table, const std::string& id);

}  // namespace okavix::wifi
