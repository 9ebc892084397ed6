// Records the server makes itself: sessions and pending changes. Kept as typed fields; JSON only at
// the edges (answers, the owner's pull, the state file), in the same layout as ever.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

/** A collaborator's session, created by a sign-in. */
struct Session {
  std::string token;
  std::string compteId;
  std::string identifiant;
  std::string nomComplet;
  std::string role;
  std::string deviceLabel;
  // Instants in milliseconds since 1970; absent when a state file held no usable value.
  std::optional<std::uint64_t> creeLeMs;
  std::optional<std::uint64_t> derniereActiviteMs;
  std::optional<std::uint64_t> expireLeMs;
  bool revoquee = false;
};

/** {token, compte_id, identifiant, nom_complet, role, device_label, cree_le_ms, derniere_activite_ms, expire_le_ms, revoquee}. */
Json versJson(const Session& session);

/** A session read back from the state file (tolerant reads); nothing for an entry that is not an object. */
std::optional<Session> sessionDepuisJson(const Json& json);

/** An accepted collaborator change waiting for the owner device. */
struct MutationEnAttente {
  enum class Type { Upsert, Delete };
  MutationEnAttente() = default;
  MutationEnAttente(std::string op, Type genre, std::string nomTable, Json enregistrement, std::string idSupprime,
                    std::string auteur)
      : opUuid(std::move(op)), type(genre), table(std::move(nomTable)), record(std::move(enregistrement)),
        id(std::move(idSupprime)), utilisateur(std::move(auteur)) {}
  std::string opUuid;
  Type type = Type::Upsert;
  std::string table;
  Json record;  // upsert: the record as stored by the server
  std::string id;  // delete: the id removed
  std::string utilisateur;
  // Order of acceptance, never reused: the owner confirms a pulled batch by the last number it holds.
  std::uint64_t numero = 0;
  std::optional<std::uint64_t> versionBase;  // delete: the version the collaborator saw, when sent
};

/** {op_uuid, type, table, record | id [, base_version], utilisateur, numero}. */
Json versJson(const MutationEnAttente& mutation);

/** A pending change read back from the state file; nothing when it is not a complete upsert or delete. */
std::optional<MutationEnAttente> mutationDepuisJson(const Json& json);

}  // namespace okavix::wifi
