/** The backup data: what a backup holds before encryption. */
import { APPLICATION, MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import type { Structure } from "../data/structure.ts";

/**
 * `application`, `exporte_le`, `structure`, then one list per module table in catalogue order
 * with every record as stored (samples and training records included). Accounts, journal,
 * meta data and training results are never part of it.
 */
export interface DonneesSauvegarde {
  application: string;
  exporte_le: string;
  structure: Structure;
  [table: string]: unknown;
}

/** Reads every module table in one read transaction, so the backup is one consistent state. */
export async function construireDonneesSauvegarde(structure: Structure, maintenant: Date = new Date()): Promise<DonneesSauvegarde> {
  const tables = MODULES.map((m) => db.tableModule(m.table));
  const contenus = await db.transaction("r", tables, () => Promise.all(tables.map((t) => t.toArray())));
  const donnees: DonneesSauvegarde = {
    application: APPLICATION.identifiantPaquet,
    exporte_le: maintenant.toISOString(),
    structure,
  };
  MODULES.forEach((module, i) => {
    donnees[module.table] = contenus[i];
  });
  return donnees;
}
