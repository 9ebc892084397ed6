/*
 * Converts sessions and pending changes between their typed fields and the JSON of answers and the
 * state file. Writing leaves out instants that are absent and a numero of zero. Reading rebuilds a
 * session from any object, and rejects a change that lacks op_uuid or table, or whose type has no
 * usable record or id.
 */
#include "wifi/etat/enregistrements_hote.hpp"

namespace okavix::wifi {

Json versJson(const Session& session) {
  Json json{{"token", session.token},
            {"compte_id", session.compteId},
            {"identifiant", session.identifiant},
            {"nom_complet", session.nomComplet},
            {"role", session.role},
            {"device_label", session.deviceLabel},
            {"revoquee", session.revoquee}};
  // Absent instants are left out of the object rather than written as null.
  if (session.creeLeMs) json["cree_le_ms"] = *session.creeLeMs;
  if (session.derniereActiviteMs) json["derniere_activite_ms"] = *session.derniereActiviteMs;
  if (session.expireLeMs) json["expire_le_ms"] = *session.expireLeMs;
  return json;
}

std::optional<Session> sessionDepuisJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return Session{champTexte(json, "token"),
                 champTexte(json, "compte_id"),
                 champTexte(json, "identifiant"),
                 champTexte(json, "nom_complet"),
                 champTexte(json, "role"),
                 champTexte(json, "device_label"),
                 champEntier(json, "cree_le_ms"),
                 champEntier(json, "derniere_activite_ms"),
                 champEntier(json, "expire_le_ms"),
                 champVrai(json, "revoquee")};
}

Json versJson(const MutationEnAttente& mutation) {
  const bool upsert = mutation.type == MutationEnAttente::Type::Upsert;
  Json json{{"op_uuid", mutation.opUuid},
            {"type", upsert ? "upsert" : "delete"},
            {"table", mutation.table},
            {"utilisateur", mutation.utilisateur}};
  // An upsert carries only its record, and a delete only its id and optional base version; the
  // other member is never written.
  if (upsert) {
    json["record"] = mutation.record;
  } else {
    json["id"] = mutation.id;
    if (mutation.versionBase) json["base_version"] = *mutation.versionBase;
  }
  // Zero means unnumbered; leaving it out makes a read-back give 0 again through value_or.
  if (mutation.numero != 0) json["numero"] = mutation.numero;
  return json;
}

std::optional<MutationEnAttente> mutationDepuisJson(const Json& json) {
  MutationEnAttente mutation;
  mutation.opUuid = champTexte(json, "op_uuid");
  mutation.table = champTexte(json, "table");
  mutation.utilisateur = champTexte(json, "utilisateur");
  if (mutation.opUuid.empty() || mutation.table.empty()) return std::nullopt;
  mutation.numero = champEntier(json, "numero").value_or(0);  // 0: an older file's change, numbered at load
  const std::string type = champTexte(json, "type");
  // An "upsert" with a missing or non-object record fails here and also fails the delete test
  // below, so it is rejected.
  if (type == "upsert" && json.contains("record") && json["record"].is_object()) {
    mutation.type = MutationEnAttente::Type::Upsert;
    mutation.record = json["record"];
    return mutation;
  }
  // A delete with an absent or empty id is rejected; base_version stays empty when the file lacks
  // it.
  if (type == "delete" && !champTexte(json, "id").empty()) {
    mutation.type = MutationEnAttente::Type::Delete;
    mutation.id = champTexte(json, "id");
    mutation.versionBase = champEntier(json, "base_version");
    return mutation;
  }
  return std::nullopt;
}

}  // namespace okavix::wifi
