import Dexie from "dexie";
import { nouvelUuid } from "../commun/aleatoire.ts";
import { db } from "./base.ts";
import { lignesStockees } from "./chiffrement/lignesStockees.ts";
import { ouvrirLignesEnBloc } from "./chiffrement/ouvertureEnBloc.ts";
import { empreinteSha256Hex } from "./empreinte.ts";
import type { EntreeJournal, VerificationJournal } from "./types.ts";

/** `hash_precedent` of the first entry, the same on every installation and forever. */
export const GENESE_JOURNAL = "2894ff3bfd17891e3bf02b53992a3d8cce4dd1668a8f69bb01ab61d14d8903c2";

type ContenuEntree = Pick<EntreeJournal, "hash_precedent" | "horodatage" | "utilisateur" | "action" | "cible" | "details">;

/** The digest of an entry: its chained fields joined by "|", hashed. */
export function empreinteEntree(e: ContenuEntree): string {
  return empreinteSha256Hex(
    [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].join("|"),
  );
}

/**
 * Instant of a new entry: now, or 1 ms after the last entry when the clock has not moved
 * past it. Entries are ordered by instant then by random id, so two entries sharing an
 * instant could be listed out of their chaining order; a strictly later instant avoids it.
 */
export function horodatageSuivant(dernier: string | undefined, maintenant: Date = new Date()): string {
  const precedent = dernier === undefined ? Number.NaN : Date.parse(dernier);
  const ms = Number.isFinite(precedent) && precedent >= maintenant.getTime() ? precedent + 1 : maintenant.getTime();
  return new Date(ms).toISOString();
}

/** Appends one entry; must run inside a read-write transaction that covers `journal`. */
export async function ajouterEntreeJournal(
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  const dernier = await db.journal.orderBy("horodatage").last();
  const contenu: ContenuEntree = {
    hash_precedent: dernier?.hash_courant ?? GENESE_JOURNAL,
    horodatage: horodatageSuivant(dernier?.horodatage),
    utilisateur: String(utilisateur),
    action: String(action),
    cible: String(cible),
    details: String(details),
  };
  // The digest is computed synchronously so the transaction stays open until the add.
  const entree: EntreeJournal = { id: nouvelUuid(), ...contenu, hash_courant: empreinteEntree(contenu) };
  await db.journal.add(entree);
  return entree;
}

function dansTransactionJournal(): boolean {
  const tx = Dexie.currentTransaction;
  return Boolean(tx && tx.active && tx.mode === "readwrite" && tx.storeNames.includes("journal"));
}

/** Stand-alone appends wait for each other so each chains to the entry that is really last. */
let fileAppends: Promise<unknown> = Promise.resolve();

/**
 * Appends a journal entry. Inside a record write it joins that write's transaction, so the
 * record and its entry are stored together; on its own it runs in its own transaction,
 * after every stand-alone append requested before it.
 */
export function journaliser(
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  if (dansTransactionJournal()) {
    // A sub-transaction of the caller's: it commits or fails with the caller's writes, and
    // Dexie runs sub-transactions one at a time, so appends started together inside one
    // transaction still read the entry really last instead of forking the chain.
    return db.transaction("rw", db.journal, () => ajouterEntreeJournal(utilisateur, action, cible, details));
  }
  const append = fileAppends.then(() =>
    Dexie.ignoreTransaction(() =>
      db.transaction("rw", db.journal, () => ajouterEntreeJournal(utilisateur, action, cible, details)),
    ),
  );
  fileAppends = append.catch(() => undefined);
  return append;
}

/** Checks entries already in journal order against the chaining rule. */
export function verifierEntrees(entrees: readonly EntreeJournal[]): VerificationJournal {
  let attendu = GENESE_JOURNAL;
  for (let i = 0; i < entrees.length; i++) {
    const e = entrees[i];
    if (e.hash_precedent !== attendu || empreinteEntree(e) !== e.hash_courant) {
      return { intact: false, total: entrees.length, anomalieIndex: i };
    }
    attendu = e.hash_courant;
  }
  return { intact: true, total: entrees.length };
}

/** The order of the chain: the index's order, by instant then by id (code unit by code unit, as the database compares). */
export function comparerOrdreJournal(a: EntreeJournal, b: EntreeJournal): number {
  const instantA = typeof a.horodatage === "string" ? a.horodatage : "";
  const instantB = typeof b.horodatage === "string" ? b.horodatage : "";
  if (instantA !== instantB) return instantA < instantB ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/**
 * The whole journal in the chain's order. Read from the table in one sweep and sorted here: the
 * same order as the instant index gives, but a ten-year journal (hundreds of thousands of entries)
 * comes back several times faster than through the index, which looks up each entry by its id.
 * The entries are read as stored and opened together afterwards, outside the read's transaction,
 * where the browser's own AES-GCM can open them far faster than one by one within it.
 */
export async function lireJournalEnOrdre(): Promise<EntreeJournal[]> {
  const entrees = (await ouvrirLignesEnBloc(await lignesStockees("journal"))) as EntreeJournal[];
  return entrees.sort(comparerOrdreJournal);
}

/** Reads the whole journal in order (instant, then id) and verifies its chain. */
export async function verifierChaineJournal(): Promise<VerificationJournal> {
  return verifierEntrees(await lireJournalEnOrdre());
}
