/** Local storage access that never throws: unreadable or unwritable storage falls back silently. */
export function lireLocal(cle: string): string | null {
  try {
    return window.localStorage.getItem(cle);
  } catch {
    return null;
  }
}

export function ecrireLocal(cle: string, valeur: string): void {
  try {
    window.localStorage.setItem(cle, valeur);
  } catch {
    // Preferences are a comfort: losing one is not worth a message.
  }
}
