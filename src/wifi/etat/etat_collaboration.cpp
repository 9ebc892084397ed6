#include "wifi/etat/etat_collaboration.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "wifi/etat/differences.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/http/validateurs_http.hpp"

namespace okavix::wifi {

std::string nouvelleLignee() { return nouveauJeton().substr(0, 16); }

void rejouerMutation(Json& tables, const MutationEnAttente& mutation) {
  if (mutation.table.empty()) return;
  Json& liste = tables[mutation.table];
  if (liste.is_null()) liste = Json::array();
  if (!liste.is_array()) return;
  auto& elements = liste.get_ref<Json::array_t&>();
  if (mutation.type == MutationEnAttente::Type::Upsert) {
    const Json idRecord = mutation.record.is_object() && mutation.record.contains("id") ? mutation.record["id"] : Json();
    for (Json& element : elements) {
      if (element.is_object() && element.contains("id") && element["id"] == idRecord) {
        element = mutation.record;
        return;
      }
    }
    elements.push_back(mutation.record);
  } else {
    std::erase_if(elements, [&](const Json& e) {
      return e.is_object() && e.contains("id") && e["id"].is_string() && e["id"] == mutation.id;
    });
  }
}

namespace {

/** The owner's account list, with the credentials collaborators set since the last pull laid over it. */
void appliquerComptesPublies(EtatCollaboration& etat, const Json& publies) {
  etat.comptes = publies;
  if (!etat.comptesModifies) return;
  std::map<std::string, IdentifiantsModifies> encorePresents;
  for (Json& compte : etat.comptes) {
    const std::string id = champTexte(compte, "id");
    const auto modifie = etat.identifiantsModifies.find(id);
    if (id.empty() || modifie == etat.identifiantsModifies.end()) continue;
    compte["sel_hex"] = modifie->second.selHex;
    compte["pin_hash_hex"] = modifie->second.pinHashHex;
    compte["mot_de_passe_hash_hex"] = modifie->second.motDePasseHashHex;
    compte["premier_acces"] = false;
    encorePresents.insert(*modifie);
  }
  etat.identifiantsModifies = std::move(encorePresents);  // a removed account's change has no use left
}

/** The owner's invitation list, with the statuses joins and sign-ins set since the last pull laid over it. */
void appliquerInvitationsPubliees(EtatCollaboration& etat, const Json& publiees) {
  etat.invitations = publiees;
  if (!etat.invitationsModifiees) return;
  for (Json& invitation : etat.invitations) {
    const auto modifie = etat.statutsInvitationsModifies.find(champTexte(invitation, "code"));
    if (modifie == etat.statutsInvitationsModifies.end()) continue;
    // An invitation the owner cancelled stays cancelled.
    if (champTexte(invitation, "statut") != "annulee") invitation["statut"] = modifie->second;
  }
}

void terminerSessionsSansCompteActif(EtatCollaboration& etat) {
  for (Session& session : etat.sessions) {
    const Json* compte = compteParId(etat, session.compteId);
    if (compte == nullptr || !champVrai(*compte, "actif")) session.revoquee = true;
  }
}

}  // namespace

bool appliquerHorsTables(EtatCollaboration& etat, const Json& publie, std::uint64_t revision) {
  bool change = false;
  const auto texte = [&](const char* cle, std::string& champ) {
    if (publie.is_object() && publie.contains(cle) && publie[cle].is_string() && publie[cle] != champ) {
      champ = publie[cle];
      change = true;
    }
  };
  const auto cleDeType = [&](const char* cle, Json::value_t type) {
    return publie.is_object() && publie.contains(cle) && publie[cle].type() == type;
  };
  texte("app_nom", etat.appNom);
  texte("app_version", etat.appVersion);
  texte("identifiant_paquet", etat.identifiantPaquet);
  if (cleDeType("structure", Json::value_t::object) && publie["structure"] != etat.structure) {
    etat.structure = publie["structure"];
    etat.revisionStructure = revision;
    change = true;
  }
  if (cleDeType("comptes", Json::value_t::array)) {
    const Json avant = etat.comptes;
    appliquerComptesPublies(etat, publie["comptes"]);
    // A removed or deactivated account ends its sessions at once, held credential changes or not, and
    // its devices are no longer known.
    terminerSessionsSansCompteActif(etat);
    etat.garde.appareils.oublierComptesSansAcces(etat.comptes);
    if (etat.comptes != avant) {
      etat.revisionComptes = revision;
      change = true;
    }
  }
  if (cleDeType("invitations", Json::value_t::array)) {
    const Json avant = etat.invitations;
    appliquerInvitationsPubliees(etat, publie["invitations"]);
    change = change || etat.invitations != avant;
  }
  if (cleDeType("tombstones", Json::value_t::array)) {
    if (noterTombstonesRemplaces(etat, publie["tombstones"], revision)) change = true;
    etat.tombstones = publie["tombstones"];
  }
  return change;
}

void appliquerSnapshot(EtatCollaboration& etat, const Json& snapshot) {
  const std::uint64_t revision = etat.revision + 1;
  bool change = appliquerHorsTables(etat, snapshot, revision);
  if (snapshot.is_object() && snapshot.contains("tables") && snapshot["tables"].is_object()) {
    Json tables = snapshot["tables"];
    for (const MutationEnAttente& mutation : etat.mutationsEnAttente) rejouerMutation(tables, mutation);
    // The owner republishes every two seconds, mostly the same registers: those keep their
    // serialised copy and their revision, and collaborators holding them are told nothing changed.
    if (tables != etat.tables) {
      noterTablesRemplacees(etat, tables, revision);
      etat.tables = std::move(tables);
      etat.tablesModifiees();
      change = true;
    }
  }
  if (change) etat.revision = revision;
  ++etat.publication;
}

std::shared_ptr<const std::string> EtatCollaboration::tablesEnJson() {
  if (!tablesSerialisees) tablesSerialisees = std::make_shared<const std::string>(jsonCompact(tables));
  return tablesSerialisees;
}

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
    if (compte.is_object() && compte.contains("id") && compte["id"].is_string() && compte["id"] == id) return &compte;
  }
  return nullptr;
}

namespace {
bool enAttente(const EtatCollaboration& etat, const std::string& opUuid) {
  return std::any_of(etat.mutationsEnAttente.begin(), etat.mutationsEnAttente.end(),
                     [&](const MutationEnAttente& m) { return m.opUuid == opUuid; });
}
}  // namespace

bool operationDejaAppliquee(const EtatCollaboration& etat, const std::string& opUuid) {
  // A change still waiting may be older than the ids kept: it must not be queued a second time.
  return std::find(etat.appliedOpUuids.begin(), etat.appliedOpUuids.end(), opUuid) != etat.appliedOpUuids.end() ||
         enAttente(etat, opUuid);
}

namespace {
/** One instant per id; ids that came without one (an older state file) count from now. */
void alignerInstants(EtatCollaboration& etat, std::uint64_t maintenantMs) {
  auto& instants = etat.appliedOpInstantsMs;
  const std::size_t ids = etat.appliedOpUuids.size();
  if (instants.size() > ids) instants.erase(instants.begin(), instants.end() - static_cast<std::ptrdiff_t>(ids));
  if (instants.size() < ids) instants.insert(instants.begin(), ids - instants.size(), maintenantMs);
}
}  // namespace

void bornerOperationsAppliquees(EtatCollaboration& etat, std::uint64_t maintenantMs) {
  alignerInstants(etat, maintenantMs);
  const auto& instants = etat.appliedOpInstantsMs;
  std::size_t perimes = 0;
  while (perimes < instants.size() && instants[perimes] + kDureeRetenueOperationsMs < maintenantMs) ++perimes;
  perimes = std::max(perimes, etat.appliedOpUuids.size() > kOperationsRetenuesMax ? etat.appliedOpUuids.size() - kOperationsRetenuesMax : 0);
  if (perimes == 0) return;
  etat.appliedOpUuids.erase(etat.appliedOpUuids.begin(), etat.appliedOpUuids.begin() + static_cast<std::ptrdiff_t>(perimes));
  etat.appliedOpInstantsMs.erase(etat.appliedOpInstantsMs.begin(),
                                 etat.appliedOpInstantsMs.begin() + static_cast<std::ptrdiff_t>(perimes));
}

void retenirOperation(EtatCollaboration& etat, const std::string& opUuid, std::uint64_t maintenantMs) {
  alignerInstants(etat, maintenantMs);
  etat.appliedOpUuids.push_back(opUuid);
  etat.appliedOpInstantsMs.push_back(maintenantMs);
  bornerOperationsAppliquees(etat, maintenantMs);
}

void mettreEnAttente(EtatCollaboration& etat, MutationEnAttente mutation) {
  mutation.numero = ++etat.dernierNumero;
  etat.mutationsEnAttente.push_back(std::move(mutation));
}

void reprendreMutations(EtatCollaboration& etat, std::vector<MutationEnAttente> reprises) {
  std::set<std::string> vues;
  std::erase_if(reprises, [&](const MutationEnAttente& m) { return enAttente(etat, m.opUuid) || !vues.insert(m.opUuid).second; });
  if (reprises.empty()) return;
  // Acceptance order; a file of an older version numbers nothing, its changes come after the numbered ones.
  std::stable_sort(reprises.begin(), reprises.end(), [](const MutationEnAttente& a, const MutationEnAttente& b) {
    return (a.numero == 0 ? 1 : 0) < (b.numero == 0 ? 1 : 0) || (a.numero != 0 && b.numero != 0 && a.numero < b.numero);
  });
  std::uint64_t premierTenu = UINT64_MAX;
  for (const MutationEnAttente& tenue : etat.mutationsEnAttente) premierTenu = std::min(premierTenu, tenue.numero);
  bool garderNumeros = true;
  for (std::size_t i = 0; i < reprises.size(); ++i) {
    const std::uint64_t n = reprises[i].numero;
    if (n == 0 || n <= etat.dernierLotOffert || n >= premierTenu || (i > 0 && n == reprises[i - 1].numero)) garderNumeros = false;
  }
  std::vector<MutationEnAttente> toutes;
  if (garderNumeros) {
    etat.dernierNumero = std::max(etat.dernierNumero, reprises.back().numero);
    toutes = std::move(reprises);
    for (MutationEnAttente& tenue : etat.mutationsEnAttente) toutes.push_back(std::move(tenue));
  } else {
    // What a pull handed out keeps its number, so that its confirmation still names it; the rest follows.
    for (const MutationEnAttente& r : reprises) etat.dernierNumero = std::max(etat.dernierNumero, r.numero);
    std::vector<MutationEnAttente> nonOffertes;
    for (MutationEnAttente& tenue : etat.mutationsEnAttente) {
      (tenue.numero <= etat.dernierLotOffert ? toutes : nonOffertes).push_back(std::move(tenue));
    }
    for (MutationEnAttente& r : reprises) {
      r.numero = ++etat.dernierNumero;
      toutes.push_back(std::move(r));
    }
    for (MutationEnAttente& tenue : nonOffertes) {
      tenue.numero = ++etat.dernierNumero;
      toutes.push_back(std::move(tenue));
    }
  }
  // Replayed over the registers in that order: a held change newer than a taken one wins again.
  for (const MutationEnAttente& mutation : toutes) rejouerMutation(etat.tables, mutation);
  etat.mutationsEnAttente = std::move(toutes);
  etat.tablesModifiees();
  // Records changed outside the histories: phones holding a revision of this run start again.
  etat.lignee = nouvelleLignee();
  etat.historiqueFiches.recommencer(etat.revision);
  etat.historiqueTombstones.recommencer(etat.revision);
}

namespace {

/** The pending-change members of the file, each preceded by its comma. */
std::string membresMutations(const EtatCollaboration& etat, const std::optional<Json>& mutationsScellees) {
  std::string membres;
  if (mutationsScellees) {
    membres += R"(,"mutations_chiffrees":)" + jsonCompact(*mutationsScellees);
  } else {
    if (etat.mutationsScelleesLues) membres += R"(,"mutations_chiffrees":)" + jsonCompact(*etat.mutationsScelleesLues);
    Json enClair = Json::array();
    for (const MutationEnAttente& mutation : etat.mutationsEnAttente) {
      if (etat.mutationsLuesEnClair.contains(mutation.opUuid)) enClair.push_back(versJson(mutation));
    }
    if (!enClair.empty()) membres += R"(,"mutations_en_attente":)" + jsonCompact(enClair);
  }
  if (!etat.mutationsIllisibles.empty()) membres += R"(,"mutations_illisibles":)" + jsonCompact(etat.mutationsIllisibles);
  return membres;
}

}  // namespace

std::string contenuFichierEtat(const EtatCollaboration& etat, const std::optional<Json>& mutationsScellees) {
  Json comptes = Json::array();
  for (const auto& [id, nouveaux] : etat.identifiantsModifies) {
    comptes.push_back({{"id", id},
                       {"sel_hex", nouveaux.selHex},
                       {"pin_hash_hex", nouveaux.pinHashHex},
                       {"mot_de_passe_hash_hex", nouveaux.motDePasseHashHex}});
  }
  Json invitations = Json::array();
  for (const auto& [code, statut] : etat.statutsInvitationsModifies) {
    invitations.push_back({{"code", code}, {"statut", statut}});
  }
  Json sessions = Json::array();
  for (const Session& session : etat.sessions) sessions.push_back(versJson(session));
  // Written by hand so that the first three members keep their order and the new ones follow.
  return R"({"applied_op_uuids":)" + jsonCompact(etat.appliedOpUuids) + R"(,"revision":)" +
         std::to_string(etat.revision) + R"(,"sessions":)" + jsonCompact(sessions) +
         membresMutations(etat, mutationsScellees) + R"(,"comptes_modifies":)" + jsonCompact(comptes) +
         R"(,"invitations_modifiees":)" + jsonCompact(invitations) + R"(,"applied_op_le_ms":)" +
         jsonCompact(etat.appliedOpInstantsMs) + R"(,"dernier_numero":)" + std::to_string(etat.dernierNumero) +
         R"(,"appareils_connus":)" + jsonCompact(etat.garde.appareils.versJson()) + "}";
}

namespace {

/** Pending changes and held updates of a file read at the program's first load. */
void reprendreChangementsNonTires(EtatCollaboration& etat, const Json& fichier) {
  if (const auto numero = champEntier(fichier, "dernier_numero")) etat.dernierNumero = std::max(etat.dernierNumero, *numero);
  // Sealed: kept as read until a key opens it (whatever it holds, even a member this program cannot read).
  if (fichier.contains("mutations_chiffrees")) etat.mutationsScelleesLues = fichier["mutations_chiffrees"];
  if (fichier.contains("mutations_illisibles")) {
    const Json& illisibles = fichier["mutations_illisibles"];
    if (illisibles.is_array()) {
      for (const Json& bloc : illisibles) etat.mutationsIllisibles.push_back(bloc);
    } else {
      etat.mutationsIllisibles.push_back(illisibles);
    }
  }
  // In clear: a file of an older version.
  if (fichier.contains("mutations_en_attente") && fichier["mutations_en_attente"].is_array()) {
    std::vector<MutationEnAttente> reprises;
    for (const Json& lue : fichier["mutations_en_attente"]) {
      if (auto mutation = mutationDepuisJson(lue)) reprises.push_back(std::move(*mutation));
    }
    for (const MutationEnAttente& mutation : reprises) {
      if (!enAttente(etat, mutation.opUuid)) etat.mutationsLuesEnClair.insert(mutation.opUuid);
    }
    reprendreMutations(etat, std::move(reprises));
  }
  if (fichier.contains("comptes_modifies") && fichier["comptes_modifies"].is_array()) {
    for (const Json& c : fichier["comptes_modifies"]) {
      const std::string id = champTexte(c, "id");
      if (id.empty()) continue;
      etat.identifiantsModifies[id] = {champTexte(c, "sel_hex"), champTexte(c, "pin_hash_hex"),
                                       champTexte(c, "mot_de_passe_hash_hex")};
    }
    if (!etat.identifiantsModifies.empty()) {
      etat.comptesModifies = true;
      // Read before any snapshot (the key handed over first): no list yet to lay them over, nor to
      // tell a removed account by; the first snapshot does it.
      if (!etat.comptes.empty()) appliquerComptesPublies(etat, Json(etat.comptes));
    }
  }
  if (fichier.contains("invitations_modifiees") && fichier["invitations_modifiees"].is_array()) {
    for (const Json& i : fichier["invitations_modifiees"]) {
      const std::string code = champTexte(i, "code");
      const std::string statut = champTexte(i, "statut");
      if (!code.empty() && !statut.empty()) etat.statutsInvitationsModifies[code] = statut;
    }
    if (!etat.statutsInvitationsModifies.empty()) {
      etat.invitationsModifiees = true;
      appliquerInvitationsPubliees(etat, Json(etat.invitations));
    }
  }
}

}  // namespace

void fusionnerFichierEtat(EtatCollaboration& etat, const Json& fichier, std::uint64_t maintenantMs) {
  if (!fichier.is_object()) return;
  if (fichier.contains("sessions") && fichier["sessions"].is_array()) {
    // A session also held in memory is taken from memory: the file is written from memory, so memory
    // is never older, and its activity times may be newer (session checks are saved only with the next
    // change). Reloading must not end a collaborator who has only been reading.
    std::map<std::string, const Session*> enMemoire;
    for (const Session& session : etat.sessions) {
      if (!session.token.empty()) enMemoire.emplace(session.token, &session);
    }
    std::vector<Session> vivantes;
    for (const Json& entree : fichier["sessions"]) {
      const auto lue = sessionDepuisJson(entree);
      if (!lue) continue;
      const auto trouvee = enMemoire.find(lue->token);
      const Session& session = trouvee != enMemoire.end() ? *trouvee->second : *lue;
      if (!session.revoquee && session.expireLeMs && *session.expireLeMs > maintenantMs) vivantes.push_back(session);
    }
    etat.sessions = std::move(vivantes);
  }
  if (fichier.contains("applied_op_uuids") && fichier["applied_op_uuids"].is_array()) {
    const Json& instantsLus = fichier.contains("applied_op_le_ms") ? fichier["applied_op_le_ms"] : Json();
    const bool avecInstants = instantsLus.is_array() && instantsLus.size() == fichier["applied_op_uuids"].size();
    std::vector<std::string> ids;
    std::vector<std::uint64_t> instants;
    for (std::size_t i = 0; i < fichier["applied_op_uuids"].size(); ++i) {
      const Json& id = fichier["applied_op_uuids"][i];
      if (!id.is_string()) continue;
      ids.push_back(id.get<std::string>());
      const Json& instant = avecInstants ? instantsLus[i] : Json();
      instants.push_back(instant.is_number_unsigned() ? instant.get<std::uint64_t>() : maintenantMs);
    }
    etat.appliedOpUuids = std::move(ids);
    etat.appliedOpInstantsMs = std::move(instants);
    bornerOperationsAppliquees(etat, maintenantMs);
  }
  if (const auto revision = champEntier(fichier, "revision")) etat.revision = std::max(etat.revision, *revision);
  if (!etat.fichierDejaCharge) {
    etat.fichierDejaCharge = true;
    reprendreChangementsNonTires(etat, fichier);
    // Devices known before the restart; with the accounts already published, only those of active accounts.
    if (fichier.contains("appareils_connus")) etat.garde.appareils.charger(fichier["appareils_connus"]);
    if (!etat.comptes.empty()) etat.garde.appareils.oublierComptesSansAcces(etat.comptes);
  }
}

}  // namespace okavix::wifi
