/** The reminder to check for updates: due when no check has been read for 30 days. */
import { CLES_STOCKAGE_MAJ, stockageLocal } from "./stockage.ts";

export const PERIODE_RAPPEL_MS = 720 * 3600 * 1000;

function nombrePositif(texte: string | null): number | null {
  const n = Number(texte);
  return texte !== null && Number.isFinite(n) && n > 0 ? n : null;
}

/**
 * Counted from the last manifest read or, when none was ever read, from the first time this is
 * asked (stored then). Any storage failure answers not due.
 */
export function rappelDu(maintenant: number, stockage: Storage | null = stockageLocal()): boolean {
  if (!stockage) return false;
  try {
    const derniere = nombrePositif(stockage.getItem(CLES_STOCKAGE_MAJ.derniereVerification));
    if (derniere !== null) return maintenant - derniere > PERIODE_RAPPEL_MS;
    const ancreTexte = stockage.getItem(CLES_STOCKAGE_MAJ.ancreRappel);
    if (ancreTexte === null) {
      stockage.setItem(CLES_STOCKAGE_MAJ.ancreRappel, String(maintenant));
      return false;
    }
    const ancre = nombrePositif(ancreTexte);
    return ancre !== null && maintenant - ancre > PERIODE_RAPPEL_MS;
  } catch {
    return false;
  }
}

/** Records a manifest read now (the reminder starts again from here). */
export function noterVerification(maintenant: number, stockage: Storage | null = stockageLocal()): void {
  try {
    stockage?.setItem(CLES_STOCKAGE_MAJ.derniereVerification, String(maintenant));
  } catch {
    // Storage full or refused: the reminder only comes back sooner.
  }
}

/** The time of the last manifest read, or nothing. */
export function derniereVerification(stockage: Storage | null = stockageLocal()): number | null {
  try {
    return nombrePositif(stockage?.getItem(CLES_STOCKAGE_MAJ.derniereVerification) ?? null);
  } catch {
    return null;
  }
}
