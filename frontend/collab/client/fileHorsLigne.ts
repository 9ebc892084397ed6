/**
 * The colleague's queue of changes not yet accepted by the owner device, in the browser's local
 * storage (kept across reloads and sign-outs), oldest first. Every change is made on the queue as
 * stored at that moment, never on an older copy, so a change queued meanwhile is never lost.
 */
import type { MutationEnAttente } from "./contrat.ts";

export const CLE_FILE_HORS_LIGNE = "okavix-wifi-offline-queue";
/** Where a stored queue that cannot be read whole is copied before the queue is next written. */
export const CLE_FILE_ILLISIBLE = "okavix-wifi-offline-queue-illisible";

export type Stockage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

function estEntree(valeur: unknown): valeur is MutationEnAttente {
  if (!valeur || typeof valeur !== "object") return false;
  const e = valeur as Partial<MutationEnAttente>;
  return typeof e.op_uuid === "string" && e.op_uuid !== "" && (e.type === "upsert" || e.type === "delete") && typeof e.table === "string";
}

function lireFileBrute(texte: string | null): { entrees: MutationEnAttente[]; entiere: boolean } {
  try {
    const valeur: unknown = JSON.parse(texte ?? "[]");
    if (!Array.isArray(valeur)) return { entrees: [], entiere: false };
    const entrees = valeur.filter(estEntree);
    return { entrees, entiere: entrees.length === valeur.length };
  } catch {
    return { entrees: [], entiere: false };
  }
}

export function lireFile(stockage: Stockage): MutationEnAttente[] {
  return lireFileBrute(stockage.getItem(CLE_FILE_HORS_LIGNE)).entrees;
}

function ecrireFile(stockage: Stockage, file: readonly MutationEnAttente[]): MutationEnAttente[] {
  // Colleagues' unsent changes are never overwritten unseen: what cannot be read is kept aside.
  const avant = stockage.getItem(CLE_FILE_HORS_LIGNE);
  if (avant !== null && !lireFileBrute(avant).entiere) stockage.setItem(CLE_FILE_ILLISIBLE, avant);
  stockage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(file));
  return [...file];
}

/**
 * Entries of the signed-in account. An entry without an account (queued before entries carried
 * one) goes with whichever account signs in next, as it always did, rather than waiting forever.
 */
export function appartientA(entree: MutationEnAttente, compteId: string): boolean {
  return entree.compte_id === undefined || entree.compte_id === "" || entree.compte_id === compteId;
}

/** The record an entry is about: its table and id. */
export function cleFiche(entree: Pick<MutationEnAttente, "table" | "type" | "record" | "id">): string {
  const id = entree.type === "upsert" ? entree.record?.id : entree.id;
  return `${entree.table}\u0000${String(id ?? "")}`;
}

/** Adds an entry at the end; one with the same `op_uuid` is replaced (it moves to the end). */
export function ajouterALaFile(stockage: Stockage, entree: MutationEnAttente): MutationEnAttente[] {
  return ecrireFile(stockage, [...lireFile(stockage).filter((e) => e.op_uuid !== entree.op_uuid), entree]);
}

/** After a flush: removes what it settled and holds back what it found in conflict, nothing else. */
export function reglerFile(stockage: Stockage, reglees: ReadonlySet<string>, retenues: ReadonlySet<string>): MutationEnAttente[] {
  if (reglees.size === 0 && retenues.size === 0) return lireFile(stockage);
  const suite = lireFile(stockage)
    .filter((e) => !reglees.has(e.op_uuid))
    .map((e) => (retenues.has(e.op_uuid) && !e.en_conflit ? { ...e, en_conflit: true } : e));
  return ecrireFile(stockage, suite);
}

/** A settled conflict: the account's entries about that record leave the queue. */
export function retirerFiche(stockage: Stockage, compteId: string, table: string, id: string): MutationEnAttente[] {
  const cle = cleFiche({ table, type: "delete", id });
  return ecrireFile(stockage, lireFile(stockage).filter((e) => !(appartientA(e, compteId) && cleFiche(e) === cle)));
}

/** A new session sends held-back entries again: the owner device answers 409 anew if it still holds. */
export function libererRetenues(stockage: Stockage, compteId: string): MutationEnAttente[] {
  const file = lireFile(stockage);
  if (!file.some((e) => e.en_conflit && appartientA(e, compteId))) return file;
  return ecrireFile(
    stockage,
    file.map((e) => {
      if (!e.en_conflit || !appartientA(e, compteId)) return e;
      const { en_conflit: _retenue, ...libre } = e;
      return libre;
    }),
  );
}
