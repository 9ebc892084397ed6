// The collaboration state shared by the server's requests and the host commands (one lock, in
// WifiRuntime). Pure data and rules: no sockets, no files, the instant is always passed in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "wifi/etat/enregistrements_hote.hpp"
#include "wifi/etat/historique_revisions.hpp"
#include "wifi/http/lecture_json.hpp"
#include "wifi/etat/garde_acces.hpp"

namespace okavix::wifi {

/** The credentials a collaborator set at first access, held until the owner device pulls them. */
struct IdentifiantsModifies {
  std::string selHex;
  std::string pinHashHex;
  std::string motDePasseHashHex;
  bool operator==(const IdentifiantsModifies&) const = default;
};

/** 16 lower-case hexadecimal characters from the operating system's random source: a new history's name. */
std::string nouvelleLignee();

// Removals kept to tell phones what left since their revision, per history (records, tombstones):
// about 15,000 deletions each; a phone that missed more gets the whole registers again.
inline constexpr std::size_t kOctetsRetraitsMax = 2u << 20;

struct EtatCollaboration {
  std::string appNom = "OKAVIX";
  std::string appVersion = "1.2.0";
  std::string identifiantPaquet = "com.okavix.app";
  Json comptes = Json::array();
  Json invitations = Json::array();
  Json tombstones = Json::array();
  std::vector<Session> sessions;                   // live and ended, in sign-in order
  std::vector<MutationEnAttente> mutationsEnAttente;  // accepted changes the owner device has not pulled yet
  std::vector<std::string> appliedOpUuids;   // oldest first
  std::vector<std::uint64_t> appliedOpInstantsMs;  // when each was accepted (same order; may be shorter for old files)
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();  // ordered by table name
  std::uint64_t revision = 1;
  std::uint16_t port = 47820;
  bool comptesModifies = false;
  bool invitationsModifiees = false;
  std::uint64_t dernierNumero = 0;  // the last number given to an accepted change

  // What the server changed in accounts and invitations since the owner's last pull: laid over every
  // published list until then, so that the owner's other changes (an account deactivated, a role
  // changed, an invitation cancelled) still apply at once.
  std::map<std::string, IdentifiantsModifies> identifiantsModifies;  // by account id
  std::map<std::string, std::string> statutsInvitationsModifies;      // status by invitation code
  // What the last pull offered of them: a confirmation forgets only what the owner was given.
  std::map<std::string, IdentifiantsModifies> identifiantsOfferts;
  std::map<std::string, std::string> statutsInvitationsOfferts;

  // The state file's pending changes and held updates are taken at the first load only: from then on
  // the file is a copy of memory, and memory knows what has been pulled since.
  bool fichierDejaCharge = false;

  // Sealed pending changes of the state file that this run has not opened (mutations_chiffrees.hpp):
  // the block read, while no key is known, and blocks no key given so far opens. Both are written
  // back as they were read, never dropped.
  std::optional<Json> mutationsScelleesLues;
  Json mutationsIllisibles = Json::array();
  // Pending changes a file of an older version held in clear: until a key seals them they stay in
  // the file as they were (they are not written anywhere they were not already).
  std::set<std::string> mutationsLuesEnClair;
  // The last `lot` a pull handed out: a confirmation may name it, so a change taken later from the
  // file must not carry a number at or below it.
  std::uint64_t dernierLotOffert = 0;

  // What changed at which revision, so that a phone holding an earlier revision is sent only what
  // changed. `lignee` names this history (a new one at each start of the program): a revision of
  // another history tells nothing, and its phone gets everything. The revision moves only when
  // something published or accepted differs from what was held.
  std::string lignee = nouvelleLignee();
  HistoriqueRevisions historiqueFiches{kOctetsRetraitsMax};      // records, listed by table
  HistoriqueRevisions historiqueTombstones{kOctetsRetraitsMax};  // tombstones, listed by table
  std::uint64_t revisionStructure = 0;  // when `structure` last changed
  std::uint64_t revisionComptes = 0;    // when the account list last changed
  // Owner publishes taken in this history: the owner sends a difference against the one it made last.
  std::uint64_t publication = 0;
  std::string idPublication() const { return lignee + ":" + std::to_string(publication); }
  std::size_t octetsHistorique() const { return historiqueFiches.octetsRetraits() + historiqueTombstones.octetsRetraits(); }

  GardeAcces garde;  // failed sign-ins, look-ups and joins; devices known to each account

  // `tables` serialised, kept until the next change: a collaborator who reads the whole registers (the
  // first load, an older client) gets this one copy, shared by the answers being sent. Every change of
  // `tables` goes through tablesModifiees().
  std::shared_ptr<const std::string> tablesSerialisees;
  // Moves at every change of `tables`: with the history's name it tells two states of the registers
  // apart for the snapshot's tag, without serialising them (phones reading differences never need that).
  std::uint64_t generationTables = 0;
  void tablesModifiees() {
    tablesSerialisees.reset();
    ++generationTables;
  }
  std::shared_ptr<const std::string> tablesEnJson();
};

/**
 * Applies a published snapshot (any JSON value; mistyped keys leave their field unchanged). The
 * revision moves only when something differs from what was held; each record and tombstone that
 * changed, appeared or left is noted at that revision.
 */
void appliquerSnapshot(EtatCollaboration& etat, const Json& snapshot);

/** The parts of a snapshot or difference other than the records; true when one of them changed (noted at `revision`). */
bool appliquerHorsTables(EtatCollaboration& etat, const Json& publie, std::uint64_t revision);


/** An account without its secrets: what collaborators receive as `compte`. */
Json vueCompte(const Json& compte);

/** The first account whose `id` equals `id`, or null. */
Json* compteParId(EtatCollaboration& etat, const std::string& id);

/** Has `operation` already been accepted (in the kept ids, or still waiting to be pulled)? */
bool operationDejaAppliquee(const EtatCollaboration& etat, const std::string& opUuid);

/**
 * The state file's content: {applied_op_uuids, revision, sessions}, then what must survive a restart
 * until the owner pulls it: the pending changes, {comptes_modifies, invitations_modifiees}, and the
 * devices known to each account (appareils_connus, digests only). The pending changes are
 * `mutationsScellees` (all of them, sealed) when given; otherwise only what the file already held:
 * the sealed block read and an older file's clear changes still pending. Blocks no key opens follow
 * as `mutations_illisibles`.
 */
std::string contenuFichierEtat(const EtatCollaboration& etat, const std::optional<Json>& mutationsScellees = std::nullopt);

/**
 * Merges a state file read at start: its live sessions (each taken from memory when memory holds the
 * same token), its string operation ids, the larger revision; at the first load of the program also
 * its pending changes (replayed on the registers), its held account and invitation updates and its
 * known devices (those of accounts no longer active left out).
 */
void fusionnerFichierEtat(EtatCollaboration& etat, const Json& fichier, std::uint64_t maintenantMs);

/**
 * Takes pending changes kept by the state file (opened, or an older file's clear list) after those
 * already held: each in acceptance order, replayed on the registers. A change already held is not
 * taken twice. Numbers are kept when no pull has handed out a lot reaching them and they come before
 * every held one; otherwise the changes held and not yet handed out are numbered again, the taken
 * ones first, after every number known.
 */
void reprendreMutations(EtatCollaboration& etat, std::vector<MutationEnAttente> reprises);

/** Upsert or delete of one pending change on a table map (used when a new snapshot arrives). */
void rejouerMutation(Json& tables, const MutationEnAttente& mutation);

// A phone may stay offline for weeks with a change it never saw answered: its id must still be known
// when it is sent again. Ids are kept for that long, within a memory bound no team reaches by working.
inline constexpr std::uint64_t kDureeRetenueOperationsMs = 90ull * 24 * 3600 * 1000;
inline constexpr std::size_t kOperationsRetenuesMax = 50'000;

/** Remembers an accepted operation id, then drops ids older than kDureeRetenueOperationsMs and beyond the bound. */
void retenirOperation(EtatCollaboration& etat, const std::string& opUuid, std::uint64_t maintenantMs);

/** Drops the ids accepted more than kDureeRetenueOperationsMs ago, and the oldest beyond kOperationsRetenuesMax. */
void bornerOperationsAppliquees(EtatCollaboration& etat, std::uint64_t maintenantMs);

/** Gives an accepted change its number and queues it for the owner device. */
void mettreEnAttente(EtatCollaboration& etat, MutationEnAttente mutation);

}  // namespace okavix::wifi
