/*
 * Serves the host side of the Wi-Fi collaboration API over one shared EtatCollaboration reached
 * through ContexteApi: open lookups (apiInfo, apiSalt, apiRejoindre), sign-in and sign-out, then
 * token-checked reads (apiSnapshot) and writes (apiMutate). A colleague's device gets the salt or
 * joins by invitation, then calls apiLogin, which issues the token that verifierSession must
 * accept before apiSnapshot or apiMutate act. Every accepted write updates the table, the
 * tombstones, the applied op uuids, the pending mutations and the revision together, then saves.
 * tirerMutations hands the queued writes and any flagged account or invitation lists to the owner
 * and clears them.
 */
#include "wifi/api_wifi.hpp"

#include <algorithm>
#include <variant>

#include "wifi/horloge.hpp"
#include "wifi/regles_session.hpp"
#include "wifi/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

// Passed through minusculesUnicode, the same folding apiSalt and apiLogin apply to the incoming
// identifier, so stored and typed forms compare alike.
std::string identifiantNormalise(const Json& objet) { return minusculesUnicode(champTexte(objet, "identifiant")); }

// `identifiant` must already be folded. Returns the first matching account as a pointer into
// etat.comptes, usable only while that list is not resized; null when none matches.
Json* compteParIdentifiant(EtatCollaboration& etat, const std::string& identifiant) {
  for (Json& compte : etat.comptes) {
    if (compte.is_object() && identifiantNormalise(compte) == identifiant) return &compte;
  }
  return nullptr;
}

// An account has a password only when a non-empty password hash is stored; apiLogin checks the
// password just in that case.
bool aMotDePasse(const Json& compte) { return !champTexte(compte, "mot_de_passe_hash_hex").empty(); }

// Falls back on `parDefaut` when `objet` is not an object, the key is missing or its value is not
// a string; an empty string is returned as it is.
std::string texteOu(const Json& objet, std::string_view cle, std::string_view parDefaut) {
  if (objet.is_object()) {
    const auto it = objet.find(cle);
    if (it != objet.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(parDefaut);
}

// Every session refusal becomes a 401 carrying the refusal's own message.
ReponseHttp refus(const RefusSession& r) { return reponseErreur(401, r.message); }

/** The list of `table` in the map, created when missing; null when the entry is not a list. */
Json* listeDeTable(EtatCollaboration& etat, const std::string& table, bool creer) {
  auto it = etat.tables.find(table);
  if (it == etat.tables.end()) {
    if (!creer) return nullptr;
    it = etat.tables.emplace(table, Json::array()).first;
  }
  // Null also when `creer` is set but the existing entry is not an array, so callers never write
  // into a non-list.
  return it->is_array() ? &*it : nullptr;
}

bool memeId(const Json& element, const std::string& id) {
  // Only string ids match: a record whose id is a number never equals `id`.
  return element.is_object() && element.contains("id") && element["id"].is_string() && element["id"] == id;
}

void retirerTombstones(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  // A non-array tombstones value is reset to an empty list so the erase and later push_back work
  // on an array.
  if (!etat.tombstones.is_array()) etat.tombstones = Json::array();
  std::erase_if(etat.tombstones.get_ref<Json::array_t&>(), [&](const Json& t) {
    return champTexte(t, "table") == table && t.is_object() && t.contains("id") && t["id"] == id;
  });
}

// Removes every record of `table` with the body's id, then records the deletion as one tombstone,
// an applied op, a pending "delete" mutation and one revision step, and saves.
ReponseHttp supprimer(ContexteApi& c, const Json& corps, const std::string& table, const std::string& opUuid,
                      const std::string& utilisateur, const std::string& instant) {
  EtatCollaboration& etat = c.etat;
  const std::string id = champTexte(corps, "id");
  // Rejected before anything changes, so an empty id leaves no tombstone.
  if (id.empty()) return reponseErreur(400, "Identifiant à supprimer manquant.");
  // Not created here: deleting from a missing or non-list table still leaves a tombstone but adds
  // no table.
  if (Json* liste = listeDeTable(etat, table, false)) {
    std::erase_if(liste->get_ref<Json::array_t&>(), [&](const Json& r) { return memeId(r, id); });
  }
  etat.tablesModifiees();
  // Earlier tombstones for the same table and id go first, so at most one stays per pair and it
  // carries this deletion's time and user.
  retirerTombstones(etat, table, id);
  etat.tombstones.push_back({{"table", table}, {"id", id}, {"deleted_at", instant}, {"deleted_by", utilisateur}});
  // Lets apiMutate's operationDejaAppliquee check answer a resend of this op_uuid as idempotent
  // instead of applying it twice.
  etat.appliedOpUuids.push_back(opUuid);
  etat.mutationsEnAttente.push_back(
      {{"op_uuid", opUuid}, {"type", "delete"}, {"table", table}, {"id", id}, {"utilisateur", utilisateur}});
  ++etat.revision;
  c.sauvegarder();
  return reponseJson(200, {{"ok", true}, {"revision", etat.revision}});
}

// Inserts or replaces the body's "record" in `table`, with optimistic versioning against
// "base_version" unless "force" is set, then records it like supprimer does and saves.
ReponseHttp enregistrer(ContexteApi& c, const Json& corps, const std::string& table, const std::string& opUuid,
                        const std::string& utilisateur, const std::string& instant) {
  EtatCollaboration& etat = c.etat;
  if (!corps.contains("record") || !corps["record"].is_object()) return reponseErreur(400, "Enregistrement manquant.");
  Json record = corps["record"];
  const std::string id = champTexte(record, "id");
  if (id.empty()) return reponseErreur(400, "Identifiant d'enregistrement manquant.");
  const auto versionBase = champEntier(corps, "base_version");
  const bool force = champVrai(corps, "force");

  // Created when missing, so the first upsert into a new table works.
  Json* liste = listeDeTable(etat, table, true);
  if (liste == nullptr) return reponseErreur(400, "Table « " + table + " » illisible sur l'appareil maître.");
  auto& elements = liste->get_ref<Json::array_t&>();
  // The first record with this id is the one checked and replaced; later duplicates are left as
  // they are.
  const auto trouve = std::find_if(elements.begin(), elements.end(), [&](const Json& r) { return memeId(r, id); });

  std::uint64_t nouvelleVersion = 1;
  std::string creeLe = instant;
  if (trouve != elements.end()) {
    // A stored record without a version counts as version 1.
    const std::uint64_t actuelle = champEntier(*trouve, "version_enregistrement").value_or(1);
    // A conflict only when the client sent a base older than the stored version and did not force:
    // current 3, base 2 gives 409 with the stored record; no base_version never conflicts.
    if (versionBase && !force && *versionBase < actuelle) {
      return reponseJson(409, {{"ok", false},
                               {"conflict", true},
                               {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                               {"current", *trouve},
                               {"revision", etat.revision}});
    }
    // The larger of stored and claimed versions plus one, so versions never go back: current 3,
    // base 3 gives 4; base 5 gives 6; a forced base 1 still gives 4.
    nouvelleVersion = std::max(actuelle, versionBase.value_or(0)) + 1;
    // The first creation time survives updates when it is a string; otherwise the record is
    // stamped as created now.
    if (trouve->contains("cree_le") && (*trouve)["cree_le"].is_string()) creeLe = (*trouve)["cree_le"];
  }
  // Host-owned fields overwrite whatever the client put in the record, est_formation included.
  record["version_enregistrement"] = nouvelleVersion;
  record["op_uuid"] = opUuid;
  record["cree_le"] = creeLe;
  record["modifie_le"] = instant;
  record["est_formation"] = false;
  // Replaced in place, so the record keeps its position in the list.
  if (trouve != elements.end()) {
    *trouve = record;
  } else {
    elements.push_back(record);
  }
  etat.tablesModifiees();
  // An upsert revives a deleted id, so its tombstone is dropped.
  retirerTombstones(etat, table, id);
  etat.appliedOpUuids.push_back(opUuid);
  // Keeps only the newest kOperationsRetenues op uuids by erasing from the front: with one too
  // many, the oldest goes.
  if (etat.appliedOpUuids.size() > kOperationsRetenues) {
    etat.appliedOpUuids.erase(etat.appliedOpUuids.begin(),
                              etat.appliedOpUuids.end() - static_cast<std::ptrdiff_t>(kOperationsRetenues));
  }
  etat.mutationsEnAttente.push_back(
      {{"op_uuid", opUuid}, {"type", "upsert"}, {"table", table}, {"record", record}, {"utilisateur", utilisateur}});
  ++etat.revision;
  c.sauvegarder();
  // The answer carries the record with the fields the host set, so the client can store exactly
  // what the host holds.
  return reponseJson(200, {{"ok", true}, {"record", std::move(record)}, {"revision", etat.revision}});
}

}  // namespace

Json corpsJson(std::string_view corps) {
  // Parsing itself does not recurse, but copying, comparing and serialising a value do: a body nested
  // deeper than any real request could overflow a thread's stack later, so it counts as no JSON at all.
  std::size_t profondeur = 0;
  bool tropProfond = false;
  // niveau is the depth of the container being opened, so the outermost object counts as depth 1.
  // Once the flag is set, the callback drops every later element too.
  const Json::parser_callback_t surveiller = [&](int niveau, Json::parse_event_t evenement, Json&) {
    if (evenement == Json::parse_event_t::object_start || evenement == Json::parse_event_t::array_start) {
      profondeur = static_cast<std::size_t>(niveau) + 1;
      if (profondeur > kProfondeurCorpsMax) tropProfond = true;
    }
    return !tropProfond;
  };
  // Without exceptions, a syntax error yields a discarded value instead of throwing.
  Json json = Json::parse(corps, surveiller, false);
  // Too deep, unparsable and non-object bodies all become an empty object, so handlers only read
  // fields from an object.
  if (tropProfond || json.is_discarded() || !json.is_object()) return Json::object();
  return json;
}

// Returns the decoded value of the first `&`-separated pair whose raw, undecoded key equals `cle`:
// "a=1&identifiant=Bob" gives "Bob"; a bare "identifiant" or a missing key gives an empty string.
std::string valeurRequete(std::string_view chaineRequete, std::string_view cle) {
  while (true) {
    const std::size_t et = chaineRequete.find('&');
    // substr with npos takes the rest of the text, so the last pair needs no trailing `&`.
    const std::string_view morceau = chaineRequete.substr(0, et);
    const std::size_t egal = morceau.find('=');
    if (morceau.substr(0, egal) == cle) {
      return egal == std::string_view::npos ? std::string() : decoderComposant(morceau.substr(egal + 1));
    }
    if (et == std::string_view::npos) return {};
    chaineRequete.remove_prefix(et + 1);
  }
}

// Needs no session: any device on the network can read the app name, version, structure name and
// revision.
ReponseHttp apiInfo(ContexteApi& c) {
  const EtatCollaboration& etat = c.etat;
  return reponseJson(200, {{"mode_principal", true},
                           {"app_nom", etat.appNom},
                           {"app_version", etat.appVersion},
                           {"structure_nom", texteOu(etat.structure, "nomOrganisme", "Mon Entreprise")},
                           {"revision", etat.revision}});
}

ReponseHttp apiSalt(ContexteApi& c, std::string_view chaineRequete) {
  // Trimmed then folded like stored identifiers, so " Bob " finds the account "bob".
  const std::string identifiant = minusculesUnicode(rogner(valeurRequete(chaineRequete, "identifiant")));
  const Json* compte = compteParIdentifiant(c.etat, identifiant);
  if (compte == nullptr) return reponseErreur(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  if (!champVrai(*compte, "actif")) return reponseErreur(403, "Ce compte a été révoqué par le Propriétaire.");
  // Hands out the stored salt and whether a password exists, since apiLogin compares hashes the
  // client sends, not clear text.
  return reponseJson(200, {{"ok", true},
                           {"sel_hex", champTexte(*compte, "sel_hex")},
                           {"a_mot_de_passe", aMotDePasse(*compte)},
                           {"premier_acces", champVrai(*compte, "premier_acces")}});
}

// Looks up an invitation by its exact trimmed code, refuses used, cancelled or expired ones, finds
// the account it names and marks the invitation reserved; apiLogin later consumes it through
// "code_invite".
ReponseHttp apiRejoindre(ContexteApi& c, const Json& corps) {
  EtatCollaboration& etat = c.etat;
  const std::string code = rogner(champTexte(corps, "code"));
  Json* invitation = nullptr;
  // The first invitation whose code is a string equal to the trimmed code is used.
  for (Json& i : etat.invitations) {
    if (i.is_object() && i.contains("code") && i["code"].is_string() && i["code"] == code) {
      invitation = &i;
      break;
    }
  }
  if (invitation == nullptr) return reponseErreur(404, "Code d'invitation introuvable sur l'appareil maître.");
  const std::string statut = champTexte(*invitation, "statut");
  if (statut == "consommee") return reponseErreur(400, "Cette invitation a déjà été utilisée.");
  if (statut == "annulee") return reponseErreur(400, "Cette invitation a été annulée.");
  const auto expire = champEntier(*invitation, "expire_le_ms");
  // Only a positive expiry already past counts; a missing or zero expiry never expires.
  if (expire && *expire > 0 && *expire < c.maintenantMs) {
    (*invitation)["statut"] = "expiree";
    // No save here: the flag makes the next tirerMutations pull send the invitation list.
    etat.invitationsModifiees = true;
    return reponseErreur(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }
  // An empty reference on the invitation matches nothing (an account without id is not "the" account).
  const std::string collaborateurId = champTexte(*invitation, "collaborateur_id");
  const std::string identifiant = identifiantNormalise(*invitation);
  const Json* compte = nullptr;
  for (const Json& candidat : etat.comptes) {
    if (!candidat.is_object()) continue;
    // Either link suffices: the account id when the invitation has one, else or also the folded
    // identifier; the first account matching either is used.
    if ((!collaborateurId.empty() && champTexte(candidat, "id") == collaborateurId) ||
        (!identifiant.empty() && identifiantNormalise(candidat) == identifiant)) {
      compte = &candidat;
      break;
    }
  }
  if (compte == nullptr) return reponseErreur(404, "Compte collaborateur associé introuvable.");
  if (!champVrai(*compte, "actif")) return reponseErreur(403, "Ce compte collaborateur a été révoqué.");
  (*invitation)["statut"] = "reservee";
  etat.invitationsModifiees = true;
  return reponseJson(200, {{"ok", true},
                           {"identifiant", champTexte(*compte, "identifiant")},
                           {"nom_complet", champTexte(*compte, "nom_complet")},
                           {"role", texteOu(*compte, "role", "operateur")},
                           {"premier_acces", champVrai(*compte, "premier_acces")},
                           {"a_mot_de_passe", aMotDePasse(*compte)},
                           {"sel_hex", champTexte(*compte, "sel_hex")}});
}

// Checks PIN, then password when one is stored, handles first access, consumes the invitation,
// then opens a session and saves.
ReponseHttp apiLogin(ContexteApi& c, const Json& corps) {
  EtatCollaboration& etat = c.etat;
  const std::string identifiant = minusculesUnicode(rogner(champTexte(corps, "identifiant")));
  const std::string codeInvite = rogner(champTexte(corps, "code_invite"));
  // A string device label is cut with premiersCaracteres to 80; anything else gets the generic
  // label.
  const std::string appareil = corps.contains("device_label") && corps["device_label"].is_string()
                                   ? premiersCaracteres(corps["device_label"].get<std::string>(), 80)
                                   : std::string("Appareil collaborateur");
  Json* compte = compteParIdentifiant(etat, identifiant);
  // An unknown identifier answers 401 while a revoked account answers 403.
  if (compte == nullptr) return reponseErreur(401, "Identifiant introuvable sur l'appareil maître.");
  if (!champVrai(*compte, "actif")) return reponseErreur(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
  // The hashes sent must match the stored ones; egauxTempsConstant compares them.
  if (!egauxTempsConstant(champTexte(corps, "pin_hash_hex"), champTexte(*compte, "pin_hash_hex"))) {
    return reponseErreur(401, "Code PIN incorrect.");
  }
  if (aMotDePasse(*compte) &&
      !egauxTempsConstant(champTexte(corps, "mot_de_passe_hash_hex"), champTexte(*compte, "mot_de_passe_hash_hex"))) {
    return reponseErreur(401, "Mot de passe incorrect.");
  }
  // At first access the current credentials have already been checked above; the new salt, PIN
  // hash and password hash are all required before any of them replaces the stored ones.
  if (champVrai(*compte, "premier_acces")) {
    const std::string sel = champTexte(corps, "nouveau_sel_hex");
    const std::string pin = champTexte(corps, "nouveau_pin_hash_hex");
    const std::string mdp = champTexte(corps, "nouveau_mdp_hash_hex");
    if (sel.empty() || pin.empty() || mdp.empty()) {
      return reponseErreur(400,
                           "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
                           "et votre nouveau PIN à 6 chiffres.");
    }
    (*compte)["sel_hex"] = sel;
    (*compte)["pin_hash_hex"] = pin;
    (*compte)["mot_de_passe_hash_hex"] = mdp;
    (*compte)["premier_acces"] = false;
    // No save yet: the save at the end of the login writes it, and tirerMutations sends the
    // account list to the owner.
    etat.comptesModifies = true;
  }
  // Every invitation with this code is marked consumed, whatever its status was.
  if (!codeInvite.empty()) {
    bool change = false;
    for (Json& invitation : etat.invitations) {
      if (invitation.is_object() && invitation.contains("code") && invitation["code"] == codeInvite) {
        invitation["statut"] = "consommee";
        change = true;
      }
    }
    if (change) etat.invitationsModifiees = true;
  }
  const std::string jeton = nouveauJeton();
  // The session copies the account's identity and role at sign-in; it expires kDureeSessionMs
  // after now.
  etat.sessions.push_back({{"token", jeton},
                           {"compte_id", champTexte(*compte, "id")},
                           {"identifiant", champTexte(*compte, "identifiant")},
                           {"nom_complet", champTexte(*compte, "nom_complet")},
                           {"role", texteOu(*compte, "role", "operateur")},
                           {"device_label", appareil},
                           {"cree_le_ms", c.maintenantMs},
                           {"derniere_activite_ms", c.maintenantMs},
                           {"expire_le_ms", c.maintenantMs + kDureeSessionMs},
                           {"revoquee", false}});
  c.sauvegarder();
  return reponseJson(200, {{"ok", true},
                           {"token", jeton},
                           {"compte", vueCompte(*compte)},
                           {"structure", etat.structure},
                           {"revision", etat.revision}});
}

// Answers ok even for an unknown or empty token.
ReponseHttp apiLogout(ContexteApi& c, const std::string& jeton) {
  revoquerJeton(c.etat, jeton);
  c.sauvegarder();
  return reponseJson(200, {{"ok", true}});
}

// Builds the answer for a checked session by splicing the tables, already serialised by
// tablesEnJson, into the compact JSON of the other fields instead of serialising them again.
ReponseHttp apiSnapshot(ContexteApi& c, const std::string& jeton) {
  auto verification = verifierSession(c.etat, jeton, c.maintenantMs);
  if (auto* r = std::get_if<RefusSession>(&verification)) return refus(*r);
  EtatCollaboration& etat = c.etat;
  // The registers go in already serialised (key order inside the answer is free).
  std::string corps = jsonCompact(Json{{"ok", true},
                                       {"revision", etat.revision},
                                       {"structure", etat.structure},
                                       {"compte", vueCompte(std::get<Json>(verification))},
                                       {"tombstones", etat.tombstones}});
  const std::string& tables = etat.tablesEnJson();
  // jsonCompact output of a non-empty object ends with '}', so removing it leaves room to append a
  // member after a comma.
  corps.pop_back();  // the closing brace
  // 11 is the ten characters of `,"tables":` plus the closing brace.
  corps.reserve(corps.size() + tables.size() + 11);
  corps.append(R"(,"tables":)").append(tables).push_back('}');
  return {200, std::string(kTypeJson), std::move(corps)};
}

// Checks the session, then the role, then the parameters, then whether the op_uuid was already
// applied, before dispatching by type.
ReponseHttp apiMutate(ContexteApi& c, const std::string& jeton, const Json& corps) {
  auto verification = verifierSession(c.etat, jeton, c.maintenantMs);
  if (auto* r = std::get_if<RefusSession>(&verification)) return refus(*r);
  const Json& compte = std::get<Json>(verification);
  // An account without a role is treated as Lecteur, the most restricted role.
  const std::string role = texteOu(compte, "role", "lecteur");
  const std::string utilisateur = texteOu(compte, "identifiant", "collab");
  const std::string type = champTexte(corps, "type");
  const std::string table = champTexte(corps, "table");
  const std::string opUuid = champTexte(corps, "op_uuid");
  if (role == "lecteur") return reponseErreur(403, "Rôle Lecteur : accès strictement en lecture seule.");
  // Opérateur may only upsert; roles other than lecteur and operateur may upsert and delete.
  if (role == "operateur" && type == "delete") {
    return reponseErreur(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  if (table.empty() || opUuid.empty()) return reponseErreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
  // A resent op_uuid answers ok with the current revision and changes nothing, even for an unknown
  // type.
  if (operationDejaAppliquee(c.etat, opUuid)) {
    return reponseJson(200, {{"ok", true}, {"idempotent", true}, {"revision", c.etat.revision}});
  }
  const std::string instant = instantIso(c.maintenantMs);
  if (type == "delete") return supprimer(c, corps, table, opUuid, utilisateur, instant);
  if (type == "upsert") return enregistrer(c, corps, table, opUuid, utilisateur, instant);
  return reponseErreur(400, "Type de mutation inconnu.");
}

// Moves every pending mutation out, leaving an empty list, and attaches the account and invitation
// lists only when flagged; each flag is cleared as its list is taken.
Json tirerMutations(EtatCollaboration& etat, std::uint64_t maintenantMs) {
  Json resultat{{"mutations", std::exchange(etat.mutationsEnAttente, Json::array())},
                {"comptes_maj", nullptr},
                {"invitations_maj", nullptr},
                {"sessions", sessionsActives(etat, maintenantMs)},
                {"revision", etat.revision}};
  if (etat.comptesModifies) {
    etat.comptesModifies = false;
    resultat["comptes_maj"] = etat.comptes;
  }
  if (etat.invitationsModifiees) {
    etat.invitationsModifiees = false;
    resultat["invitations_maj"] = etat.invitations;
  }
  return resultat;
}

}  // namespace okavix::wifi
