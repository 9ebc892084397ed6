/**
 * Recently opened sealed values, by their nonce: every sealing draws a fresh nonce, so a nonce
 * names one content for good, and reading the same stored row again (the module screen reloads whole
 * tables) costs a lookup instead of a decryption. Bounded by count and by size; emptied whenever the
 * key changes or is forgotten.
 */

/** At most this many opened values (a large office's whole registers, with room to spare). */
export const OUVERTURES_MAX = 60_000;
/** At most this many characters of opened JSON in all (about 64 MB of strings at worst). */
export const CARACTERES_MAX = 32_000_000;

const ouvertures = new Map<string, string>();
let caracteres = 0;

/** The opened JSON text of a nonce, if kept; a hit becomes the most recent. */
export function ouvertureConnue(nonce: string): string | undefined {
  const texte = ouvertures.get(nonce);
  if (texte !== undefined) {
    ouvertures.delete(nonce);
    ouvertures.set(nonce, texte);
  }
  return texte;
}

export function retenirOuverture(nonce: string, texte: string): void {
  if (texte.length > CARACTERES_MAX / 8) return; // a huge value (a safety copy) would push out everything else
  const ancien = ouvertures.get(nonce);
  if (ancien !== undefined) {
    ouvertures.delete(nonce);
    caracteres -= ancien.length;
  }
  ouvertures.set(nonce, texte);
  caracteres += texte.length;
  // A Map iterates in insertion order: the first entries are the least recently used.
  for (const [plusAncien, valeur] of ouvertures) {
    if (ouvertures.size <= OUVERTURES_MAX && caracteres <= CARACTERES_MAX) break;
    ouvertures.delete(plusAncien);
    caracteres -= valeur.length;
  }
}

export function viderOuvertures(): void {
  ouvertures.clear();
  caracteres = 0;
}

export function tailleOuvertures(): { valeurs: number; caracteres: number } {
  return { valeurs: ouvertures.size, caracteres };
}
