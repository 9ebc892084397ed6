/**
 * The session marker: the id of the signed-in account in session storage, so a reload keeps the
 * user signed in while a new start of the application asks for the PIN. Without session
 * storage the user simply signs in again after a reload.
 */
import { effacerStockage, ecrireStockage, lireStockage } from "../commun/stockage.ts";

export const CLE_SESSION = "okavix-session-uid";

export function lireSession(): string | null {
  return lireStockage(CLE_SESSION, "session");
}

export function ecrireSession(compteId: string): void {
  ecrireStockage(CLE_SESSION, compteId, "session");
}

export function effacerSession(): void {
  effacerStockage(CLE_SESSION, "session");
}
