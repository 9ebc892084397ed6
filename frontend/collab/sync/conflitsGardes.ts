/**
 * Wi-Fi conflicts kept in `meta` until the user settles them. A colleague's pulled change is
 * no longer held by the host, so a conflict that only lived in memory would lose it when the
 * window is put off or the application closes; kept here, it comes back at the next start.
 */
import { db } from "../../data/index.ts";
import { ajouterConflits, type ConflitSync } from "./fileConflits.ts";

export const CLE_CONFLITS_GARDES = "sync_wifi_conflits_en_attente";

const memeFiche = (a: Pick<ConflitSync, "table" | "id">, b: Pick<ConflitSync, "table" | "id">) => a.table === b.table && a.id === b.id;

export async function lireConflitsGardes(): Promise<ConflitSync[]> {
  const valeur = (await db.meta.get(CLE_CONFLITS_GARDES))?.valeur;
  return Array.isArray(valeur) ? (valeur as ConflitSync[]).filter((c) => c && typeof c.table === "string" && typeof c.id === "string") : [];
}

/** Stores the conflicts (a newer one of the same record replaces the older one). */
export async function garderConflits(conflits: readonly ConflitSync[]): Promise<void> {
  if (conflits.length === 0) return;
  await db.transaction("rw", db.meta, async () => {
    const liste = await lireConflitsGardes();
    for (const conflit of conflits) {
      const position = liste.findIndex((c) => memeFiche(c, conflit));
      if (position >= 0) liste[position] = conflit;
      else liste.push(conflit);
    }
    await db.meta.put({ cle: CLE_CONFLITS_GARDES, valeur: liste });
  });
}

/** Forgets a settled conflict; call inside a transaction covering `meta` to settle it atomically. */
export async function oublierConflitGarde(conflit: Pick<ConflitSync, "table" | "id">): Promise<void> {
  const liste = await lireConflitsGardes();
  if (!liste.some((c) => memeFiche(c, conflit))) return;
  await db.meta.put({ cle: CLE_CONFLITS_GARDES, valeur: liste.filter((c) => !memeFiche(c, conflit)) });
}

/** Keeps the conflicts and shows them in the window. */
export async function signalerConflitsWifi(conflits: readonly ConflitSync[]): Promise<void> {
  await garderConflits(conflits);
  ajouterConflits(conflits);
}

/** At start-up: the kept conflicts back in the window. */
export async function reafficherConflitsGardes(): Promise<void> {
  ajouterConflits(await lireConflitsGardes());
}
