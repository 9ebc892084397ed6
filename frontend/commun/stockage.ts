/**
 * Web storage that never throws: a browser may refuse storage altogether (private mode, a full
 * quota, a page without access), and what is kept there (preferences, drafts, the session
 * marker) is a comfort the application works without.
 */
export type ZoneStockage = "local" | "session";

function zone(nom: ZoneStockage): Storage | null {
  try {
    return nom === "session" ? window.sessionStorage : window.localStorage;
  } catch {
    return null;
  }
}

export function lireStockage(cle: string, nom: ZoneStockage = "local"): string | null {
  try {
    return zone(nom)?.getItem(cle) ?? null;
  } catch {
    return null;
  }
}

/** The stored JSON value, or null when it is absent or unreadable. */
export function lireJsonStockage(cle: string, nom: ZoneStockage = "local"): unknown {
  const brut = lireStockage(cle, nom);
  if (brut === null) return null;
  try {
    return JSON.parse(brut) as unknown;
  } catch {
    return null;
  }
}

/** True when the value is stored; false when the storage refused it or there is none. */
export function ecrireStockage(cle: string, valeur: string, nom: ZoneStockage = "local"): boolean {
  try {
    const stockage = zone(nom);
    if (!stockage) return false;
    stockage.setItem(cle, valeur);
    return true;
  } catch {
    // Kept for comfort only: a value that cannot be written is simply not kept.
    return false;
  }
}

export function effacerStockage(cle: string, nom: ZoneStockage = "local"): void {
  try {
    zone(nom)?.removeItem(cle);
  } catch {
    // Nothing stored, nothing to remove.
  }
}
