/**
 * Recently opened sealed values, by their nonce and tag: every sealing draws a fresh nonce, so the
 * name stands for one content for good, and reading the same stored row again (the dashboard and the
 * module screen load whole tables) costs a lookup instead of a decryption. Bounded by count and by
 * size. Once full, new values are not kept rather than pushing older ones out: whole-table reads go
 * through the rows in the same order every time, and pushing out the oldest would make such a read
 * miss on every row as soon as a table outgrows the bound. Emptied whenever the key changes or is
 * forgotten.
 */

/** At most this many opened values: a large office's whole registers (50,000 records) with room to spare. */
export const OUVERTURES_MAX = 60_000;
/** At most this many characters of opened JSON in all: 50,000 records of about 1 KB (48 to 96 MB of strings). */
export const CARACTERES_MAX = 48_000_000;

export class CacheOuvertures {
  private readonly valeurs = new Map<string, string>();
  private caracteres = 0;

  constructor(
    private readonly maxValeurs: number,
    private readonly maxCaracteres: number,
  ) {}

  lire(identite: string): string | undefined {
    return this.valeurs.get(identite);
  }

  /** Keeps the opened JSON of a sealed value while there is room for it. */
  retenir(identite: string, texte: string): void {
    if (this.valeurs.has(identite)) return;
    if (this.valeurs.size >= this.maxValeurs || this.caracteres + texte.length > this.maxCaracteres) return;
    this.valeurs.set(identite, texte);
    this.caracteres += texte.length;
  }

  vider(): void {
    this.valeurs.clear();
    this.caracteres = 0;
  }

  taille(): { valeurs: number; caracteres: number } {
    return { valeurs: this.valeurs.size, caracteres: this.caracteres };
  }
}

const cache = new CacheOuvertures(OUVERTURES_MAX, CARACTERES_MAX);

export const ouvertureConnue = (identite: string): string | undefined => cache.lire(identite);
export const retenirOuverture = (identite: string, texte: string): void => cache.retenir(identite, texte);
export const viderOuvertures = (): void => cache.vider();
export const tailleOuvertures = (): { valeurs: number; caracteres: number } => cache.taille();
