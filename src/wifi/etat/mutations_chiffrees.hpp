// The pending changes as the state file keeps them: whole records of case files, so never in clear.
// They are sealed (AES-256-GCM) under a key the owner's window hands over after its start, in a small
// versioned member {v, nonce, donnees}; a block no key given so far opens is kept as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/chiffrement_aes_gcm.hpp"
#include "wifi/etat/enregistrements_hote.hpp"
#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

struct EtatCollaboration;

using CleEtat = plateforme::CleAes256;

inline constexpr std::uint64_t kVersionMutationsChiffrees = 1;
// The base64 text of `donnees`: far above what an office accepts between two pulls. A larger member
// read is kept, not opened; none is written (the file keeps its last content, memory holds the changes).
inline constexpr std::size_t kOctetsBlocChiffreMax = 512u << 20;

/**
 * {v, nonce, donnees} holding `mutations`, under a fresh random nonce. Nothing when the random source
 * or the cipher fails, or when `donnees` would pass kOctetsBlocChiffreMax.
 */
std::optional<Json> scellerMutations(const std::vector<MutationEnAttente>& mutations, const CleEtat& cle);

/**
 * The changes of a block read from the file. Nothing when it is not a block this program writes
 * (another version, bad base64, a nonce of another length, too large) or does not open with `cle`
 * (another installation's key, altered bytes). Entries that are not complete changes are dropped,
 * as from a clear list.
 */
std::optional<std::vector<MutationEnAttente>> ouvrirMutations(const Json& bloc, const CleEtat& cle,
                                                             std::size_t octetsMax = kOctetsBlocChiffreMax);

/**
 * Opens with `cle` every sealed block the state keeps, takes their changes in acceptance order
 * (reprendreMutations) and keeps the blocks that do not open, as they were. Their number.
 */
std::size_t ouvrirMutationsConservees(EtatCollaboration& etat, const CleEtat& cle);

}  // namespace okavix::wifi
