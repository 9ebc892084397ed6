/**
 * The session marker: the id of the signed-in account in session storage, so a reload keeps the
 * user signed in while a new start of the application asks for the PIN.
 */
export const CLE_SESSION = "okavix-session-uid";

export function lireSession(): string | null {
  try {
    return window.sessionStorage.getItem(CLE_SESSION);
  } catch {
    return null;
  }
}

export function ecrireSession(compteId: string): void {
  try {
    window.sessionStorage.setItem(CLE_SESSION, compteId);
  } catch {
    // Without session storage the user simply signs in again after a reload.
  }
}

export function effacerSession(): void {
  try {
    window.sessionStorage.removeItem(CLE_SESSION);
  } catch {
    // Nothing stored, nothing to remove.
  }
}
