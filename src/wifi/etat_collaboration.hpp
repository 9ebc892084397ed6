// The collaboration state shared by the server's requests and the host commands (one lock, in
// WifiRuntime). Pure data and rules: no sockets, no files, the instant is always passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wifi/lecture_json.hpp"

namespace okavix::wifi {

struct EtatCollaboration {
  std::string appNom = "OKAVIX";
  std::string appVersion = "1.2.0";
  std::string identifiantPaquet = "com.okavix.app";
  Json comptes = Json::array();
  Json invitations = Json::array();
  Json tombstones = Json::array();
  Json sessions = Json::array();
  Json mutationsEnAttente = Json::array();  // accepted changes the owner device has not pulled yet
  std::vector<std::string> appliedOpUuids;   // oldest first
  std::string ip = "127.0.0.1";
  Json structure = Json::object();
  Json tables = Json::object();  // ordered by table name
  std::uint64_t revision = 1;
  std::uint16_t port = 47820;
  bool comptesModifies = false;
  bool invitationsModifiees = false;

  // `tables` serialised, kept until the next change: every collaborator reads the whole registers every
  // few seconds, and serialising them is the costly part of that answer. Every change of `tables`
  // goes through tablesModifiees().
  std::optional<std::string> tablesSerialisees;
  void tablesModifiees() { tablesSerialisees.reset(); }
  const std::string& tablesEnJson();
};

/** Applies a published snapshot (any JSON value; mistyped keys leave their field unchanged). */
void appliquerSnapshot(EtatCollaboration& etat, const Json& snapshot);

/** An account without its secrets: what collaborators receive as `compte`. */
Json vueCompte(const Json& compte);

/** The first account whose `id` equals `id`, or null. */
Json* compteParId(EtatCollaboration& etat, const std::string& id);

/** Has `operation` already been accepted? */
bool operationDejaAppliquee(const EtatCollaboration& etat, const std::string& opUuid);

/** The state file's content: {applied_op_uuids, revision, sessions}. */
Json contenuFichierEtat(const EtatCollaboration& etat);

/**
 * Merges a state file read at start: its live sessions (each taken from memory when memory holds the
 * same token), its string operation ids, the larger revision.
 */
void fusionnerFichierEtat(EtatCollaboration& etat, const Json& fichier, std::uint64_t maintenantMs);

/** Upsert or delete of one pending change on a table map (used when a new snapshot arrives). */
void rejouerMutation(Json& tables, const Json& mutation);

}  // namespace okavix::wifi
