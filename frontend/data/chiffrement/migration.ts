/**
 * Encrypting a database that was written in clear: every clear row of every table is rewritten
 * sealed, in one read-write transaction over all tables, so the database is either wholly as it
 * was or wholly encrypted, with the journal entry that says so.
 */
import type { DBCoreTable, DBCoreTransaction, Transaction } from "dexie";
import { db } from "../base.ts";
import { ajouterEntreeJournal } from "../journal.ts";
import { ligneToujoursClaire } from "./champsClairs.ts";
import { cleDonneesInstallee } from "./cleActive.ts";
import { estLigneScellee } from "./ligneScellee.ts";
import { lireTableStockee } from "./lignesStockees.ts";
import { coreBrut } from "./middlewareChiffrement.ts";
import { baseExiste } from "../nomBase.ts";
import { renouvelerFichiersBase, reprendreRenouvellement } from "./renouvellementBase.ts";

export const ACTION_CHIFFREMENT_BASE = "CHIFFREMENT_BASE";

/**
 * The `meta` row (sealed like the others) saying that the database was found wholly sealed: written
 * in the transaction that sealed it or found it so, it spares each later start a read of every row.
 */
export const CLE_META_BASE_SCELLEE = "base_scellee";

function estEnClair(table: string, valeur: unknown): boolean {
  if (typeof valeur !== "object" || valeur === null) return false;
  return !estLigneScellee(valeur) && !ligneToujoursClaire(table, valeur as Record<string, unknown>);
}

/** The table as stored, beneath the encryption, and the transaction to read it in. */
function tableBrute(nom: string, transaction: Transaction): { table: DBCoreTable; trans: DBCoreTransaction } {
  const core = coreBrut(db.name);
  if (!core) throw new Error("Base locale non ouverte : impossible de lire ses lignes telles qu'elles sont stockées.");
  return { table: core.table(nom), trans: transaction.idbtrans as unknown as DBCoreTransaction };
}

async function lignesEnClair(nom: string, transaction: Transaction): Promise<unknown[]> {
  const { table, trans } = tableBrute(nom, transaction);
  return (await lireTableStockee(table, trans)).filter((valeur) => estEnClair(nom, valeur));
}

/**
 * Seals every row still in clear and journals it ("CHIFFREMENT_BASE", "base_locale",
 * "tables=N;lignes=M", N counting the tables that had such rows). A database with nothing in clear
 * is left untouched, with no entry. Any failure cancels the whole rewrite and reaches the caller.
 * Once rows were sealed, the database gets new files, so their clear forms are left in none.
 */
export async function chiffrerBaseEnPlace(utilisateur: string): Promise<{ tables: number; lignes: number }> {
  if (cleDonneesInstallee() === null) throw new Error("Aucune clé de données n'est installée : la base ne peut pas être chiffrée.");
  await db.open();
  const bilan = await sceller(utilisateur);
  if (bilan.lignes > 0) await nouveauxFichiers();
  return bilan;
}

/**
 * The rows are sealed and committed whatever happens here: a failure only leaves clear remnants in
 * the old files (or, stopped part way, a copy the next start makes the database from again).
 */
async function nouveauxFichiers(): Promise<void> {
  // Closed without reopening on use meanwhile: a read then fails rather than make an empty database.
  db.close();
  try {
    await renouvelerFichiersBase(db.name);
  } catch {
    await reprendreRenouvellement(db.name).catch(() => false);
  }
  // Should the database still be missing beside its copy, opening it would make an empty one that
  // this session would fill and the next start replace by the copy: it stays closed until then.
  if ((await baseExiste(db.name)) === false) return;
  await db.open();
}

function sceller(utilisateur: string): Promise<{ tables: number; lignes: number }> {
  return db.transaction("rw", db.tables, async (transaction) => {
    let tables = 0;
    let lignes = 0;
    for (const table of db.tables) {
      const enClair = await lignesEnClair(table.name, transaction);
      if (enClair.length === 0) continue;
      // Written back through the database, which seals them on the way down.
      await table.bulkPut(enClair);
      tables++;
      lignes += enClair.length;
    }
    if (lignes > 0) await ajouterEntreeJournal(utilisateur, ACTION_CHIFFREMENT_BASE, "base_locale", `tables=${tables};lignes=${lignes}`);
    await marquerBaseScellee();
    return { tables, lignes };
  });
}

// One request per table rather than a cursor walked row by row: the whole database is read at each
// start, before the sign-in screen, and a cursor costs a round trip to the storage per row.
async function tableContientDesLignesEnClair(nom: string, transaction: Transaction): Promise<boolean> {
  return (await lignesEnClair(nom, transaction)).length > 0;
}

async function marquerBaseScellee(): Promise<void> {
  if (!(await db.meta.get(CLE_META_BASE_SCELLEE))) {
    await db.meta.put({ cle: CLE_META_BASE_SCELLEE, valeur: { le: new Date().toISOString() } });
  }
}

/** True when some row of the database is stored in clear (apart from the row in clear by design). */
export async function baseContientDesLignesEnClair(): Promise<boolean> {
  await db.open();
  return db.transaction("r", db.tables, async (transaction) => {
    for (const table of db.tables) {
      if (await tableContientDesLignesEnClair(table.name, transaction)) return true;
    }
    return false;
  });
}

/**
 * The start's question, whether rows are left to seal with the installed key: answered by the
 * marker when the database was already found wholly sealed, otherwise by reading every row, and a
 * database found wholly sealed is marked in the same transaction.
 */
export async function resteDesLignesASceller(): Promise<boolean> {
  if (cleDonneesInstallee() === null) throw new Error("Aucune clé de données n'est installée : la base ne peut pas être vérifiée.");
  await db.open();
  return db.transaction("rw", db.tables, async (transaction) => {
    if (await db.meta.get(CLE_META_BASE_SCELLEE)) return false;
    for (const table of db.tables) {
      if (await tableContientDesLignesEnClair(table.name, transaction)) return true;
    }
    await marquerBaseScellee();
    return false;
  });
}
