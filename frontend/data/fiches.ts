import { nouvelUuid } from "../commun/aleatoire.ts";
import { estTableModule, texteDe } from "../config/index.ts";
import { db } from "./base.ts";
import { ajouterEntreeJournal } from "./journal.ts";
import { cleTombstone, ecrireTombstones, insererTombstones, lireTombstones } from "./tombstones.ts";
import type { FicheEntrante, FicheModule, Tombstone } from "./types.ts";

/** The stored version as a whole number ≥ 0 (0 when absent or unreadable). */
function versionStockee(fiche: FicheModule | undefined): number {
  const version = Number(fiche?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? Math.floor(version) : 0;
}

/** The given fields without those left undefined: an absent field keeps its stored value. */
function champsDefinis(fiche: FicheEntrante): Record<string, unknown> {
  return Object.fromEntries(Object.entries(fiche).filter(([, v]) => v !== undefined));
}

/**
 * The record as one write leaves it over `stockee` (undefined for a new record): the given
 * fields over the stored ones, the next version, the creation date kept, the change date now.
 * A device that does not hold the database (a collaborator's browser) prepares its changes
 * with it too, before sending them to the owner device.
 */
export function preparerFiche(
  stockee: FicheModule | undefined,
  fiche: FicheEntrante,
  identite: { id: string; op_uuid: string },
  formation: boolean,
  maintenant: string,
): FicheModule {
  const base: Record<string, unknown> = { ...stockee, ...champsDefinis(fiche) };
  return {
    ...base,
    id: identite.id,
    op_uuid: identite.op_uuid,
    version_enregistrement: versionStockee(stockee) + 1,
    cree_le: typeof stockee?.cree_le === "string" && stockee.cree_le !== "" ? stockee.cree_le : maintenant,
    modifie_le: maintenant,
    est_exemple: base.est_exemple === true,
    est_formation: formation,
  };
}

/**
 * Creates or updates a module record. The record, the removal of its tombstone and its
 * journal entry are stored in one transaction. Replaying an operation already applied
 * (same `op_uuid` as the stored record) changes nothing. The version is always the stored
 * one plus 1, whatever the caller sends. A table that is not a module table is refused:
 * nothing is written and the result is null.
 */
export async function enregistrerFiche(
  table: string,
  fiche: FicheEntrante,
  utilisateur: string,
  formation = false,
): Promise<FicheModule | null> {
  if (!estTableModule(table)) return null;
  const maintenant = new Date().toISOString();
  const id = texteDe(fiche.id) || nouvelUuid();
  const opUuid = texteDe(fiche.op_uuid) || nouvelUuid();
  const tableFiches = db.tableModule(table);

  return db.transaction("rw", [tableFiches, db.journal, db.meta], async () => {
    const stockee = await tableFiches.get(id);
    if (stockee !== undefined && stockee.op_uuid === opUuid) return stockee;

    const nouvelle = preparerFiche(stockee, fiche, { id, op_uuid: opUuid }, formation, maintenant);
    await tableFiches.put(nouvelle);

    if (!formation) {
      const tombstones = await lireTombstones();
      const cle = cleTombstone({ table, id });
      if (tombstones.some((t) => cleTombstone(t) === cle)) {
        await ecrireTombstones(tombstones.filter((t) => cleTombstone(t) !== cle));
      }
      await ajouterEntreeJournal(
        utilisateur,
        stockee !== undefined ? "MODIFICATION" : "CREATION",
        `${table}:${id}`,
        `version=${nouvelle.version_enregistrement}`,
      );
    }
    return nouvelle;
  });
}

/**
 * Deletes records of a module table and remembers each deletion as a tombstone (also for
 * ids with no record), with one journal entry for the whole group, in one transaction.
 * Returns the number of ids given; a table that is not a module table is refused (0).
 */
export async function supprimerFiches(table: string, ids: readonly string[], utilisateur: string): Promise<number> {
  if (ids.length === 0 || !estTableModule(table)) return 0;
  const maintenant = new Date().toISOString();
  const tableFiches = db.tableModule(table);
  const cles = ids.map((id) => String(id));

  await db.transaction("rw", [tableFiches, db.journal, db.meta], async () => {
    const supprimees = await tableFiches.bulkGet(cles);
    await tableFiches.bulkDelete(cles);
    const nouvelles: Tombstone[] = cles.map((id, i) => {
      const version = Number(supprimees[i]?.version_enregistrement);
      return {
        table,
        id,
        deleted_at: maintenant,
        deleted_by: String(utilisateur),
        ...(Number.isInteger(version) && version > 0 ? { version_enregistrement: version } : {}),
      };
    });
    await ecrireTombstones(insererTombstones(await lireTombstones(), nouvelles));
    await ajouterEntreeJournal(utilisateur, "SUPPRESSION_GROUPEE", table, `nb=${ids.length}`);
  });
  return ids.length;
}
