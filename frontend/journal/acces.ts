/** Reading the audit journal for its screen. */
import { db, lireJournalEnOrdre, verifierEntrees } from "../data/index.ts";
import type { EntreeJournal } from "../data/index.ts";
import { ENTREES_LISTEES, messageVerification, type EtatJournal, type VerificationDatee } from "./presentation.ts";

/** The most recent entries, newest first. */
export function chargerEntreesRecentes(nombre: number = ENTREES_LISTEES): Promise<EntreeJournal[]> {
  return db.journal.orderBy("horodatage").reverse().limit(nombre).toArray();
}

/** Verifies the whole chain and notes what the journal held then. */
export async function verifierJournal(): Promise<VerificationDatee> {
  const entrees = await lireJournalEnOrdre();
  return {
    message: messageVerification(verifierEntrees(entrees)),
    total: entrees.length,
    dernierHash: entrees.at(-1)?.hash_courant ?? "",
  };
}

export async function lireEtatJournal(): Promise<EtatJournal> {
  const [total, dernier] = await Promise.all([db.journal.count(), db.journal.orderBy("horodatage").last()]);
  return { total, dernierHash: dernier?.hash_courant ?? "" };
}
