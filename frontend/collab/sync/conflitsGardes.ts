/**
 * Wi-Fi conflicts kept in `meta` until the user settles them. A colleague's pulled change is
 * no longer held by the host, so a conflict that only lived in memory would lose it when the
 * window is put off or the application closes; kept here, it comes back at the next start.
 */
import { db } from "../../data/index.ts";
import { ajouterConflits, type ConflitSync } from "./fileConflits.ts";
import { fusionnerConflit } from "./fusionConflits.ts";

export const CLE_CONFLITS_GARDES = "sync_wifi_conflits_en_attente";

const memeFiche = (a: Pick<ConflitSync, "table" | "id">, b: Pick<ConflitSync, "table" | "id">) => a.table === b.table && a.id === b.id;

export async function lireConflitsGardes(): Promise<ConflitSync[]> {
  const valeur = (await db.meta.get(CLE_CONFLITS_GARDES))?.valeur;
  return Array.isArray(valeur) ? (valeur as ConflitSync[]).filter((c) => c && typeof c.table === "string" && typeof c.id === "string") : [];
}

/**
 * Stores the conflicts: a later one of the same record joins the kept one, never replaces it.
 * Gives the kept entries of those records as they now stand.
 */
export async function garderConflits(conflits: readonly ConflitSync[]): Promise<ConflitSync[]> {
  if (conflits.length === 0) return [];
  return db.transaction("rw", db.meta, async () => {
    const liste = await lireConflitsGardes();
    const gardes: ConflitSync[] = [];
    for (const conflit of conflits) {
      const position = liste.findIndex((c) => memeFiche(c, conflit));
      const garde = position >= 0 ? fusionnerConflit(liste[position], conflit) : conflit;
      if (position >= 0) liste[position] = garde;
      else liste.push(garde);
      gardes.push(garde);
    }
    await db.meta.put({ cle: CLE_CONFLITS_GARDES, valeur: liste });
    return gardes;
  });
}

/** Forgets a settled conflict; call inside a transaction covering `meta` to settle it atomically. */
export async function oublierConflitGarde(conflit: Pick<ConflitSync, "table" | "id">): Promise<void> {
  const liste = await lireConflitsGardes();
  if (!liste.some((c) => memeFiche(c, conflit))) return;
  await db.meta.put({ cle: CLE_CONFLITS_GARDES, valeur: liste.filter((c) => !memeFiche(c, conflit)) });
}

/** Keeps the conflicts and shows them in the window, each with every version it holds. */
export async function signalerConflitsWifi(conflits: readonly ConflitSync[]): Promise<void> {
  ajouterConflits(await garderConflits(conflits));
}

/** At start-up: the kept conflicts back in the window. */
export async function reafficherConflitsGardes(): Promise<void> {
  ajouterConflits(await lireConflitsGardes());
}
