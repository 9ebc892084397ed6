import { TABLES_MODULES, estTableModule } from "../config/index.ts";
import { db } from "./base.ts";
import { ajouterEntreeJournal } from "./journal.ts";
import type { Tombstone } from "./types.ts";

export const CLE_TOMBSTONES = "tombstones_sync";
export const MAX_TOMBSTONES = 2000;

export function cleTombstone(t: Pick<Tombstone, "table" | "id">): string {
  return `${t.table}|${t.id}`;
}

function estTombstone(valeur: unknown): valeur is Tombstone {
  if (typeof valeur !== "object" || valeur === null) return false;
  const t = valeur as Record<string, unknown>;
  return typeof t.table === "string" && t.table !== "" && (typeof t.id === "string" || typeof t.id === "number") && t.id !== "";
}

/** A stored value read as a tombstone list: anything that is not a list is empty. */
export function enListeTombstones(valeur: unknown): Tombstone[] {
  return Array.isArray(valeur) ? valeur.filter(estTombstone) : [];
}

/**
 * Inserts or replaces each entry by its table|id key: a replaced entry keeps its place with
 * the new values, a new key goes to the end; only the last 2000 entries remain.
 */
export function insererTombstones(liste: readonly Tombstone[], nouvelles: readonly Tombstone[]): Tombstone[] {
  const resultat = [...liste];
  const positions = new Map<string, number>();
  resultat.forEach((t, i) => positions.set(cleTombstone(t), i));
  for (const t of nouvelles) {
    const cle = cleTombstone(t);
    const position = positions.get(cle);
    if (position === undefined) {
      positions.set(cle, resultat.length);
      resultat.push(t);
    } else {
      resultat[position] = t;
    }
  }
  return resultat.length > MAX_TOMBSTONES ? resultat.slice(resultat.length - MAX_TOMBSTONES) : resultat;
}

/** Reads the list; call inside a transaction covering `meta` when it is then written. */
export async function lireTombstones(): Promise<Tombstone[]> {
  const ligne = await db.meta.get(CLE_TOMBSTONES);
  return enListeTombstones(ligne?.valeur);
}

export async function ecrireTombstones(liste: readonly Tombstone[]): Promise<void> {
  await db.meta.put({ cle: CLE_TOMBSTONES, valeur: [...liste] });
}

/** Merges received tombstones into the stored list, stores it and returns it. */
export function fusionnerTombstones(tombstones: readonly Tombstone[]): Promise<Tombstone[]> {
  return db.transaction("rw", db.meta, async () => {
    const fusion = insererTombstones(await lireTombstones(), enListeTombstones(tombstones));
    await ecrireTombstones(fusion);
    return fusion;
  });
}

/**
 * Applies the tombstones of a sync package: deletes the local records they name in the
 * module tables (other tables are never touched), merges the list and journals the count.
 * All of it in one transaction, so a package is never half-applied.
 */
export async function appliquerTombstones(tombstones: readonly Tombstone[], utilisateur: string): Promise<number> {
  const liste = enListeTombstones(tombstones);
  if (liste.length === 0) return 0;
  const tables = [...TABLES_MODULES.map((t) => db.tableModule(t)), db.meta, db.journal];
  return db.transaction("rw", tables, async () => {
    let supprimes = 0;
    for (const t of liste) {
      if (!estTableModule(t.table)) continue;
      const table = db.tableModule(t.table);
      const id = String(t.id);
      if ((await table.get(id)) !== undefined) {
        await table.delete(id);
        supprimes++;
      }
    }
    await ecrireTombstones(insererTombstones(await lireTombstones(), liste));
    if (supprimes > 0) await ajouterEntreeJournal(utilisateur, "SYNC_TOMBSTONES", "sync_locale", `nb=${supprimes}`);
    return supprimes;
  });
}
