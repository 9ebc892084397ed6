/*
 * Implements the rules on EtatCollaboration. appliquerSnapshot takes a published snapshot and
 * replays the still pending changes over its tables with rejouerMutation, so accepted but unpulled
 * changes stay visible. It then resets the cached serialisation. The file also covers account
 * lookup, the account view without secrets, and the applied-operation check. It handles the state
 * file's round trip too: contenuFichierEtat writes sessions, operation ids and revision, and
 * fusionnerFichierEtat merges them back at start.
 */
#include "wifi/etat_collaboration.hpp"

#include <algorithm>
#include <map>

namespace okavix::wifi {

void rejouerMutation(Json& tables, const Json& mutation) {
  const std::string table = champTexte(mutation, "table");
  // A change with no table name is ignored.
  if (table.empty()) return;
  // operator[] inserts the key, so a change naming an unknown table, even a delete, leaves that
  // table as an empty array. A value that is not an array is left untouched.
  Json& liste = tables[table];
  if (liste.is_null()) liste = Json::array();
  if (!liste.is_array()) return;
  const std::string type = champTexte(mutation, "type");
  if (type == "upsert") {
    if (!mutation.contains("record")) return;
    const Json& record = mutation["record"];
    // A record without an id matches elements whose id is null. For example, upsert {id:7} over
    // [{id:3},{id:7}] replaces the second element, and over [] it appends.
    const Json idRecord = record.is_object() && record.contains("id") ? record["id"] : Json();
    for (Json& element : liste) {
      if (element.is_object() && element.contains("id") && element["id"] == idRecord) {
        // Only the first element with that id is replaced.
        element = record;
        return;
      }
    }
    liste.push_back(record);
  } else if (type == "delete") {
    // Every element with that id is removed. A change without an id removes the elements whose id
    // is null.
    const Json id = mutation.contains("id") ? mutation["id"] : Json();
    auto& elements = liste.get_ref<Json::array_t&>();
    std::erase_if(elements, [&](const Json& e) { return e.is_object() && e.contains("id") && e["id"] == id; });
  }
}

void appliquerSnapshot(EtatCollaboration& etat, const Json& snapshot) {
  const auto texte = [&](const char* cle, std::string& champ) {
    if (snapshot.is_object() && snapshot.contains(cle) && snapshot[cle].is_string()) champ = snapshot[cle];
  };
  const auto cleDeType = [&](const char* cle, Json::value_t type) {
    return snapshot.is_object() && snapshot.contains(cle) && snapshot[cle].type() == type;
  };
  texte("app_nom", etat.appNom);
  texte("app_version", etat.appVersion);
  texte("identifiant_paquet", etat.identifiantPaquet);
  if (cleDeType("structure", Json::value_t::object)) etat.structure = snapshot["structure"];
  // Accounts are replaced only while the host has not changed them locally. Sessions of accounts
  // that are now missing or inactive are then marked ended.
  if (!etat.comptesModifies && cleDeType("comptes", Json::value_t::array)) {
    etat.comptes = snapshot["comptes"];
    // A removed or deactivated account ends its sessions at once.
    for (Json& session : etat.sessions) {
      const Json* compte = compteParId(etat, champTexte(session, "compte_id"));
      if (compte == nullptr || !champVrai(*compte, "actif")) session["revoquee"] = true;
    }
  }
  if (!etat.invitationsModifiees && cleDeType("invitations", Json::value_t::array)) {
    etat.invitations = snapshot["invitations"];
  }
  if (cleDeType("tables", Json::value_t::object)) {
    Json tables = snapshot["tables"];
    // Pending changes are replayed in stored order over the snapshot's tables. A pending upsert
    // thus overrides the snapshot's record with the same id, and a pending delete hides that
    // record again.
    for (const Json& mutation : etat.mutationsEnAttente) rejouerMutation(tables, mutation);
    etat.tables = std::move(tables);
    // Without this reset, tablesEnJson would keep serving the registers from before the snapshot.
    etat.tablesModifiees();
  }
  if (cleDeType("tombstones", Json::value_t::array)) etat.tombstones = snapshot["tombstones"];
  // The revision rises on every call, even when the snapshot has no usable key.
  ++etat.revision;
}

const std::string& EtatCollaboration::tablesEnJson() {
  // The tables are serialised once per change. The returned reference stays valid until the next
  // tablesModifiees.
  if (!tablesSerialisees) tablesSerialisees = jsonCompact(tables);
  return *tablesSerialisees;
}

// Removes the three secret fields; a value that is not an object is returned unchanged.
Json vueCompte(const Json& compte) {
  Json vue = compte;
  if (vue.is_object()) {
    vue.erase("sel_hex");
    vue.erase("pin_hash_hex");
    vue.erase("mot_de_passe_hash_hex");
  }
  return vue;
}

Json* compteParId(EtatCollaboration& etat, const std::string& id) {
  for (Json& compte : etat.comptes) {
    // Only a string id can match. The pointer goes into etat.comptes and becomes invalid when
    // appliquerSnapshot replaces that array.
    if (compte.is_object() && compte.contains("id") && compte["id"].is_string() && compte["id"] == id) return &compte;
  }
  return nullptr;
}

bool operationDejaAppliquee(const EtatCollaboration& etat, const std::string& opUuid) {
  // Linear search over every accepted id.
  return std::find(etat.appliedOpUuids.begin(), etat.appliedOpUuids.end(), opUuid) != etat.appliedOpUuids.end();
}

Json contenuFichierEtat(const EtatCollaboration& etat) {
  // Keys in this order: applied_op_uuids, revision, sessions (the JSON object is sorted by key).
  return Json{{"applied_op_uuids", etat.appliedOpUuids}, {"revision", etat.revision}, {"sessions", etat.sessions}};
}

void fusionnerFichierEtat(EtatCollaboration& etat, const Json& fichier, std::uint64_t maintenantMs) {
  // A file that is not an object changes nothing.
  if (!fichier.is_object()) return;
  if (fichier.contains("sessions") && fichier["sessions"].is_array()) {
    // A session also held in memory is taken from memory: the file is written from memory, so memory
    // is never older, and its activity times may be newer (session checks are saved only with the next
    // change). Reloading must not end a collaborator who has only been reading.
    std::map<std::string, const Json*> enMemoire;
    for (const Json& session : etat.sessions) {
      if (const std::string jeton = champTexte(session, "token"); !jeton.empty()) enMemoire.emplace(jeton, &session);
    }
    // Only tokens listed in the file survive, so a session held only in memory is dropped.
    Json vivantes = Json::array();
    for (const Json& lue : fichier["sessions"]) {
      const auto trouvee = enMemoire.find(champTexte(lue, "token"));
      const Json& session = trouvee != enMemoire.end() ? *trouvee->second : lue;
      const auto expire = champEntier(session, "expire_le_ms");
      // Ended sessions and those with no expiry or an expiry not after now are dropped. Inactivity
      // is not tested here.
      if (!champVrai(session, "revoquee") && expire && *expire > maintenantMs) vivantes.push_back(session);
    }
    etat.sessions = std::move(vivantes);
  }
  if (fichier.contains("applied_op_uuids") && fichier["applied_op_uuids"].is_array()) {
    std::vector<std::string> ids;
    // Non-string ids are skipped, and the file's list replaces the one in memory.
    for (const Json& id : fichier["applied_op_uuids"]) {
      if (id.is_string()) ids.push_back(id.get<std::string>());
    }
    etat.appliedOpUuids = std::move(ids);
  }
  // The revision never goes back: with 5 in memory, a file saying 3 keeps 5, and a file saying 9
  // gives 9.
  if (const auto revision = champEntier(fichier, "revision")) etat.revision = std::max(etat.revision, *revision);
}

}  // namespace okavix::wifi
