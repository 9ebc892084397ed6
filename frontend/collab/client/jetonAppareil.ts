/**
 * The device token the owner device gives at each successful sign-in: kept in this browser for the
 * account, and shown at the next sign-in, it tells the owner device that this device signed in to
 * the account before, so that wrong PINs typed elsewhere do not make this colleague wait.
 */
import type { Stockage } from "./fileHorsLigne.ts";

const PREFIXE_CLE = "okavix-wifi-jeton-appareil:";

const cle = (identifiant: string): string => PREFIXE_CLE + identifiant.trim().toLowerCase();

/** The token kept for this account, or "" (storage unavailable counts as none). */
export function lireJetonAppareil(stockage: Stockage, identifiant: string): string {
  try {
    return stockage.getItem(cle(identifiant)) ?? "";
  } catch {
    return "";
  }
}

/** Keeps the token of the last successful sign-in; anything but a non-empty text is ignored. */
export function retenirJetonAppareil(stockage: Stockage, identifiant: string, jeton: unknown): void {
  if (typeof jeton !== "string" || jeton === "") return;
  try {
    stockage.setItem(cle(identifiant), jeton);
  } catch {
    // A full or refused storage only costs the shortcut at the next sign-in.
  }
}
