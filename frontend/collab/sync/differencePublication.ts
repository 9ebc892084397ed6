/**
 * What the owner sends the host after its first whole publish: the records written since the last
 * publish (read back from the database, so what leaves is what is stored), the ids of those no longer
 * there, and each other part of the snapshot only when its text changed. Nothing else of the office
 * is read or serialised.
 */
import { MODULES } from "../../config/index.ts";
import { db, type ChangementsTables, type FicheModule } from "../../data/index.ts";
import { lirePartiesSnapshot, type PartiesSnapshot, type SecoursEcran } from "./snapshot.ts";

export interface DifferencePublication {
  /** The difference's JSON text: {tables, supprimees, structure, comptes, invitations, tombstones}, each when it has something. */
  json: string;
  /** The parts as they now stand: the base of the next difference once this one is taken. */
  parties: PartiesSnapshot;
}

const PARTIES: readonly (keyof PartiesSnapshot)[] = ["structure", "comptes", "invitations", "tombstones"];

/**
 * The difference from the publish whose parts were `publiees`, given the rows written since. Null when
 * a module table may have changed anywhere (a restore empties whole tables): then the whole snapshot.
 */
export async function construireDifference(
  changements: ChangementsTables,
  publiees: PartiesSnapshot,
  secours: SecoursEcran = {},
): Promise<DifferencePublication | null> {
  const tables: Record<string, FicheModule[]> = {};
  const supprimees: Record<string, string[]> = {};
  for (const module of MODULES) {
    const cles = changements.get(module.table);
    if (cles === undefined) continue;
    if (cles === "toute") return null;
    const ids = [...cles];
    const fiches = await db.tableModule(module.table).bulkGet(ids);
    ids.forEach((id, i) => {
      const fiche = fiches[i];
      // A training record is never published: for the host it is a record that is not there.
      if (fiche && fiche.est_formation !== true) (tables[module.table] ??= []).push(fiche);
      else (supprimees[module.table] ??= []).push(id);
    });
  }
  const parties = await lirePartiesSnapshot(secours);
  const membres = PARTIES.filter((cle) => parties[cle] !== publiees[cle]).map((cle) => `"${cle}":${parties[cle]}`);
  if (Object.keys(tables).length > 0) membres.push(`"tables":${JSON.stringify(tables)}`);
  if (Object.keys(supprimees).length > 0) membres.push(`"supprimees":${JSON.stringify(supprimees)}`);
  return { json: `{${membres.join(",")}}`, parties };
}
