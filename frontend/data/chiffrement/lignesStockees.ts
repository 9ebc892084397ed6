/**
 * A table's rows as they are stored, beneath the encryption: sealed rows stay sealed. Reading
 * them costs one request and no decryption, for what only needs the fields kept in clear (counts,
 * whether anything is still in clear) or hands the sealed rows to be opened later.
 */
import Dexie, { type DBCoreKeyRange, type DBCoreTable, type DBCoreTransaction } from "dexie";
import { db } from "../base.ts";
import { coreBrut } from "./middlewareChiffrement.ts";

/** Every key of a table (Dexie's own "any" range). */
export const TOUTES_LES_CLES: DBCoreKeyRange = { type: 3, lower: -Infinity, lowerOpen: false, upper: [[]], upperOpen: false };

/** Every stored value of the table, in one request, within the given transaction of the raw core. */
export async function lireTableStockee(table: DBCoreTable, trans: DBCoreTransaction): Promise<unknown[]> {
  const { result } = await Dexie.Promise.resolve(
    table.query({ trans, values: true, query: { index: table.schema.primaryKey, range: TOUTES_LES_CLES } }),
  );
  return result;
}

/** Every stored value of the table, in a read-only transaction of its own. */
export async function lignesStockees(nom: string): Promise<unknown[]> {
  await db.open();
  const core = coreBrut(db.name);
  if (!core) throw new Error("Base locale non ouverte : impossible de lire ses lignes telles qu'elles sont stockées.");
  return lireTableStockee(core.table(nom), core.transaction([nom], "readonly"));
}
