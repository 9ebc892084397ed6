/*
 * Keeps, per record and per tombstone, the revision at which it last changed or left, in
 * historiqueFiches and historiqueTombstones, so a peer holding revision r can be sent only what
 * moved after r. Whole replacements are noted by comparing old and new lists, and a partial
 * publish from the owner is applied table by table, has pending colleague mutations replayed over
 * it, and is then compared record by record with what it touched. differencesConnues tells whether
 * the history reaches back far enough for differencesDepuis to build such a difference.
 */
#include "wifi/etat/differences.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace okavix::wifi {

namespace {

std::string idTexte(const Json& element) {
  // Only string ids count; elements without one are ignored by every caller here.
  if (!element.is_object()) return {};
  const auto it = element.find("id");
  return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/** A tombstone's key: its table and its id (an id of another type by its JSON text). */
CleElement cleTombstone(const Json& tombstone) {
  // A non-object or id-less tombstone gets an empty id and is skipped; a numeric id 5 is keyed by
  // its JSON text "5".
  if (!tombstone.is_object()) return {};
  const auto id = tombstone.find("id");
  return {champTexte(tombstone, "table"),
          id == tombstone.end() ? std::string() : id->is_string() ? id->get<std::string>() : id->dump()};
}

/** Notes what differs between two lists of one key space; true when an element changed, came or left. */
template <typename Cle>
bool noterListes(HistoriqueRevisions& historique, const Json& avant, const Json& apres, std::uint64_t revision, Cle cle) {
  // Only the first old element per key is kept; keyless elements are ignored on both sides.
  std::map<CleElement, const Json*> anciens;
  if (avant.is_array()) {
    for (const Json& element : avant) {
      if (CleElement c = cle(element); !c.id.empty()) anciens.emplace(std::move(c), &element);
    }
  }
  bool change = false;
  if (apres.is_array()) {
    for (const Json& element : apres) {
      CleElement c = cle(element);
      if (c.id.empty()) continue;
      const auto it = anciens.find(c);
      // A key new to the list or with a different value is noted as changed at `revision`.
      if (it == anciens.end() || *it->second != element) {
        historique.noterChangement(c, revision);
        change = true;
      }
      // Matched keys leave the map, so what remains at the end was removed; a key repeated in
      // `apres` finds no old entry the second time and is noted as changed.
      if (it != anciens.end()) anciens.erase(it);
    }
  }
  for (const auto& [c, element] : anciens) {
    historique.noterRetrait(c, revision);
    change = true;
  }
  return change;
}

Json* listeModifiable(Json& tables, const std::string& table) {
  // operator[] adds a null entry for a missing table, turned into an empty list; an existing
  // non-list entry gives null.
  Json& liste = tables[table];
  if (liste.is_null()) liste = Json::array();
  return liste.is_array() ? &liste : nullptr;
}

}  // namespace

// Only notes differences for a replacement of every table; etat.tables itself is not changed here.
// Names from both sides are visited, a side lacking a table counting as an empty list.
bool noterTablesRemplacees(EtatCollaboration& etat, const Json& nouvelles, std::uint64_t revision) {
  bool change = false;
  std::set<std::string> noms;
  for (const auto& [nom, liste] : etat.tables.items()) noms.insert(nom);
  if (nouvelles.is_object()) {
    for (const auto& [nom, liste] : nouvelles.items()) noms.insert(nom);
  }
  static const Json kAucune = Json::array();
  for (const std::string& nom : noms) {
    const auto avant = etat.tables.find(nom);
    const auto apres = nouvelles.is_object() ? nouvelles.find(nom) : nouvelles.end();
    const Json& listeAvant = avant != etat.tables.end() ? *avant : kAucune;
    const Json& listeApres = nouvelles.is_object() && apres != nouvelles.end() ? *apres : kAucune;
    if (noterListes(etat.historiqueFiches, listeAvant, listeApres, revision,
                    [&](const Json& fiche) { return CleElement{nom, idTexte(fiche)}; })) {
      change = true;
    }
  }
  return change;
}

bool noterTombstonesRemplaces(EtatCollaboration& etat, const Json& nouveaux, std::uint64_t revision) {
  return noterListes(etat.historiqueTombstones, etat.tombstones, nouveaux, revision, cleTombstone);
}

namespace {

/** Position of each id's first record in a list. */
std::unordered_map<std::string, std::size_t> indexer(const Json& liste) {
  std::unordered_map<std::string, std::size_t> index;
  if (!liste.is_array()) return index;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    // try_emplace keeps the first position when an id repeats.
    if (std::string id = idTexte(liste[i]); !id.empty()) index.try_emplace(std::move(id), i);
  }
  return index;
}

const Json* objetDe(const Json& difference, const char* cle) {
  if (!difference.is_object()) return nullptr;
  const auto it = difference.find(cle);
  return it != difference.end() && it->is_object() ? &*it : nullptr;
}

/**
 * One table's part of a difference: its removed ids, then its records replaced or added. Each record
 * touched is kept in `avant` as it was (nothing when absent).
 */
void appliquerTable(Json& liste, const Json* ids, const Json* fiches, const std::string& table,
                    std::map<CleElement, std::optional<Json>>& avant) {
  std::unordered_map<std::string, std::size_t> index = indexer(liste);
  const auto toucher = [&](const std::string& id) {
    const auto it = index.find(id);
    // try_emplace keeps the first snapshot per key, taken before this publish touched it.
    avant.try_emplace({table, id}, it == index.end() ? std::nullopt : std::optional<Json>(liste[it->second]));
  };
  if (ids != nullptr && ids->is_array()) {
    std::set<std::string> retirees;
    for (const Json& id : *ids) {
      // Non-string and empty ids are skipped.
      if (!id.is_string() || id.get_ref<const std::string&>().empty()) continue;
      toucher(id);
      retirees.insert(id);
    }
    if (!retirees.empty()) {
      std::erase_if(liste.get_ref<Json::array_t&>(), [&](const Json& f) { return retirees.contains(idTexte(f)); });
      // Re-indexed because erasing shifts the positions of later records.
      index = indexer(liste);
    }
  }
  if (fiches != nullptr && fiches->is_array()) {
    for (const Json& fiche : *fiches) {
      const std::string id = idTexte(fiche);
      if (id.empty()) continue;
      toucher(id);
      if (const auto it = index.find(id); it != index.end()) {
        // Replaces the first record with that id; later duplicates stay.
        liste[it->second] = fiche;
      } else {
        // A new id is indexed as soon as it is appended, so a second record with the same id in
        // one publish replaces it instead of adding another.
        index.emplace(id, liste.size());
        liste.push_back(fiche);
      }
    }
  }
}

}  // namespace

void appliquerDifference(EtatCollaboration& etat, const Json& difference) {
  // The candidate revision is kept only when something actually changed.
  const std::uint64_t revision = etat.revision + 1;
  bool change = appliquerHorsTables(etat, difference, revision);
  const Json* supprimees = objetDe(difference, "supprimees");
  const Json* tables = objetDe(difference, "tables");
  std::set<std::string> noms;
  for (const Json* partie : {supprimees, tables}) {
    if (partie == nullptr) continue;
    for (const auto& [nom, valeur] : partie->items()) noms.insert(nom);
  }
  // Each record touched, as it was: compared once everything is applied.
  std::map<CleElement, std::optional<Json>> avant;
  for (const std::string& nom : noms) {
    const Json* fiches = tables != nullptr && tables->contains(nom) ? &(*tables)[nom] : nullptr;
    const Json* ids = supprimees != nullptr && supprimees->contains(nom) ? &(*supprimees)[nom] : nullptr;
    // A table the host does not hold is created only when the publish brings records for it;
    // removals alone for an unknown table do nothing.
    if (!etat.tables.contains(nom) && (fiches == nullptr || !fiches->is_array() || fiches->empty())) continue;
    Json* liste = listeModifiable(etat.tables, nom);
    if (liste != nullptr) appliquerTable(*liste, ids, fiches, nom, avant);
  }
  if (!avant.empty()) {
    // Accepted changes the owner has not stored yet stay visible over what it published.
    for (const MutationEnAttente& mutation : etat.mutationsEnAttente) {
      const std::string id = mutation.type == MutationEnAttente::Type::Upsert ? idTexte(mutation.record) : mutation.id;
      // Replayed only for records this publish touched, so a colleague's accepted change not yet
      // stored by the owner stays on top of the published value.
      if (!id.empty() && avant.contains({mutation.table, id})) rejouerMutation(etat.tables, mutation);
    }
    std::map<std::string, std::unordered_map<std::string, std::size_t>> index;
    bool tablesChangees = false;
    // Each touched key is compared in its final state with its snapshot: gone means removed, new
    // or different means changed, identical leaves the history untouched.
    for (const auto& [cle, ancienne] : avant) {
      const Json& liste = etat.tables[cle.liste];
      auto [entree, nouvelle] = index.try_emplace(cle.liste);
      // Each table is indexed once, on its first touched key.
      if (nouvelle) entree->second = indexer(liste);
      const auto position = entree->second.find(cle.id);
      const Json* actuelle = position == entree->second.end() ? nullptr : &liste[position->second];
      if (actuelle == nullptr && ancienne) {
        etat.historiqueFiches.noterRetrait(cle, revision);
      } else if (actuelle != nullptr && (!ancienne || *ancienne != *actuelle)) {
        etat.historiqueFiches.noterChangement(cle, revision);
      } else {
        continue;
      }
      tablesChangees = true;
    }
    if (tablesChangees) {
      etat.tablesModifiees();
      change = true;
    }
  }
  // The publication counter moves on every publish, while the revision moves only when something
  // changed.
  if (change) etat.revision = revision;
  ++etat.publication;
}

bool differencesConnues(const EtatCollaboration& etat, std::string_view lignee, std::uint64_t revision) {
  // A difference can be built only for the same lineage, a revision not ahead of the host's, and
  // histories that both reach back to it.
  return lignee == etat.lignee && revision <= etat.revision && etat.historiqueFiches.connaitDepuis(revision) &&
         etat.historiqueTombstones.connaitDepuis(revision);
}

Json differencesDepuis(const EtatCollaboration& etat, std::uint64_t revision) {
  Json tables = Json::object();
  for (const auto& [nom, liste] : etat.tables.items()) {
    if (!liste.is_array()) continue;
    for (const Json& fiche : liste) {
      const std::string id = idTexte(fiche);
      // Strictly after: for revision 5, a record noted at 7 is sent and one noted at 5 is not.
      if (!id.empty() && etat.historiqueFiches.revisionDe({nom, id}) > revision) tables[nom].push_back(fiche);
    }
  }
  Json supprimees = Json::object();
  etat.historiqueFiches.pourChaqueRetraitDepuis(revision, [&](const CleElement& cle) { supprimees[cle.liste].push_back(cle.id); });
  Json tombstones = Json::array();
  for (const Json& tombstone : etat.tombstones) {
    const CleElement cle = cleTombstone(tombstone);
    if (!cle.id.empty() && etat.historiqueTombstones.revisionDe(cle) > revision) tombstones.push_back(tombstone);
  }
  Json tombstonesRetirees = Json::array();
  etat.historiqueTombstones.pourChaqueRetraitDepuis(
      revision, [&](const CleElement& cle) { tombstonesRetirees.push_back({{"table", cle.liste}, {"id", cle.id}}); });
  Json difference{{"tables", std::move(tables)},
                  {"supprimees", std::move(supprimees)},
                  {"tombstones", std::move(tombstones)},
                  {"tombstones_retirees", std::move(tombstonesRetirees)}};
  // The structure goes along only when it changed after `revision`.
  if (etat.revisionStructure > revision) difference["structure"] = etat.structure;
  return difference;
}

void noterFicheEcrite(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  // Stamped with etat.revision as it stands, so the revision must already have moved past what
  // peers hold for differencesDepuis to send this write; the same holds for the three functions
  // below.
  etat.historiqueFiches.noterChangement({table, id}, etat.revision);
}

void noterFicheRetiree(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  etat.historiqueFiches.noterRetrait({table, id}, etat.revision);
}

void noterTombstoneEcrit(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  etat.historiqueTombstones.noterChangement({table, id}, etat.revision);
}

void noterTombstoneRetire(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  etat.historiqueTombstones.noterRetrait({table, id}, etat.revision);
}

}  // namespace okavix::wifi
