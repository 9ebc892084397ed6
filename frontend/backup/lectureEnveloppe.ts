/**
 * Reads a backup file's envelope straight from its bytes. The file writes every encrypted byte as
 * a number on its own line: a large office's file holds tens of millions of them, which as a text
 * and then a parsed list of numbers would take about twenty times the data's size in memory. Here
 * each list of byte values goes straight into bytes.
 *
 * Only the layout of a backup envelope is read this way: one object whose members are lists of
 * whole numbers from 0 to 255, or any other JSON value (read by JSON.parse). Anything else, or
 * anything that is not valid JSON, answers `undefined`: the caller then parses the whole text
 * with JSON.parse, which gives the result or the error it always gave.
 */

const ESPACES = new Set([0x20, 0x09, 0x0a, 0x0d]);
const GUILLEMET = 0x22;
const BARRE_INVERSE = 0x5c;
const DECODEUR = new TextDecoder();

/** A list of byte values as it is read: grows by doubling, like an array would. */
class OctetsLus {
  private tampon = new Uint8Array(1024);
  private taille = 0;

  ajouter(valeur: number): void {
    if (this.taille === this.tampon.length) {
      const plusGrand = new Uint8Array(this.tampon.length * 2);
      plusGrand.set(this.tampon);
      this.tampon = plusGrand;
    }
    this.tampon[this.taille++] = valeur;
  }

  octets(): Uint8Array<ArrayBuffer> {
    return this.tampon.slice(0, this.taille);
  }
}

class Analyse {
  position = 0;
  constructor(readonly octets: Uint8Array) {}

  sauterEspaces(): void {
    while (this.position < this.octets.length && ESPACES.has(this.octets[this.position])) this.position++;
  }

  /** The next byte after spaces, not consumed; -1 at the end. */
  suivant(): number {
    this.sauterEspaces();
    return this.position < this.octets.length ? this.octets[this.position] : -1;
  }

  /** The end of the string token that starts here (on its opening quote), after its closing quote. */
  finDeChaine(debut: number): number {
    let i = debut + 1;
    while (i < this.octets.length) {
      const o = this.octets[i];
      if (o === BARRE_INVERSE) i += 2;
      else if (o === GUILLEMET) return i + 1;
      else i++;
    }
    return -1;
  }

  /** A string token read by JSON.parse (escapes and all). */
  chaine(): string | undefined {
    if (this.suivant() !== GUILLEMET) return undefined;
    const fin = this.finDeChaine(this.position);
    if (fin < 0) return undefined;
    const texte = parser(DECODEUR.decode(this.octets.subarray(this.position, fin)));
    this.position = fin;
    return typeof texte === "string" ? texte : undefined;
  }

  /** A list of byte values, or undefined when the list holds anything else. */
  listeOctets(): Uint8Array<ArrayBuffer> | undefined {
    this.position++; // "["
    const lus = new OctetsLus();
    if (this.suivant() === 0x5d) {
      this.position++;
      return lus.octets();
    }
    for (;;) {
      this.sauterEspaces();
      const debut = this.position;
      let valeur = 0;
      while (this.position < this.octets.length) {
        const o = this.octets[this.position];
        if (o < 0x30 || o > 0x39) break;
        valeur = valeur * 10 + (o - 0x30);
        this.position++;
      }
      const chiffres = this.position - debut;
      // "0", or up to three digits without a leading zero, at most 255: anything else is left to JSON.parse.
      if (chiffres === 0 || chiffres > 3 || (chiffres > 1 && this.octets[debut] === 0x30) || valeur > 255) return undefined;
      lus.ajouter(valeur);
      const apres = this.suivant();
      this.position++;
      if (apres === 0x5d) return lus.octets();
      if (apres !== 0x2c) return undefined;
    }
  }

  /** Any other value: its text up to the next "," or "}" outside strings and brackets, read by JSON.parse. */
  autreValeur(): { valeur: unknown } | undefined {
    this.sauterEspaces();
    const debut = this.position;
    let profondeur = 0;
    while (this.position < this.octets.length) {
      const o = this.octets[this.position];
      if (o === GUILLEMET) {
        const fin = this.finDeChaine(this.position);
        if (fin < 0) return undefined;
        this.position = fin;
        continue;
      }
      if (o === 0x7b || o === 0x5b) profondeur++;
      else if (o === 0x7d || o === 0x5d) {
        if (profondeur === 0) break;
        profondeur--;
      } else if (o === 0x2c && profondeur === 0) break;
      this.position++;
    }
    const texte = DECODEUR.decode(this.octets.subarray(debut, this.position));
    try {
      return { valeur: JSON.parse(texte) };
    } catch {
      return undefined;
    }
  }
}

function parser(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch {
    return undefined;
  }
}

/** A member set as JSON.parse sets it: an own property, even one named "__proto__". */
function definir(objet: Record<string, unknown>, cle: string, valeur: unknown): void {
  Object.defineProperty(objet, cle, { value: valeur, enumerable: true, writable: true, configurable: true });
}

/**
 * The envelope read from the file's bytes, its byte lists as bytes; `undefined` when the file is
 * not laid out as an envelope (or is not JSON): the caller then reads it as a whole text.
 */
export function analyserEnveloppe(octets: Uint8Array): Record<string, unknown> | undefined {
  const a = new Analyse(octets);
  // A byte order mark is not part of the text (the file reader drops it too).
  if (octets[0] === 0xef && octets[1] === 0xbb && octets[2] === 0xbf) a.position = 3;
  if (a.suivant() !== 0x7b) return undefined;
  a.position++;
  const enveloppe: Record<string, unknown> = {};
  if (a.suivant() === 0x7d) {
    a.position++;
  } else {
    for (;;) {
      const cle = a.chaine();
      if (cle === undefined || a.suivant() !== 0x3a) return undefined;
      a.position++;
      if (a.suivant() === 0x5b) {
        const liste = a.listeOctets();
        if (liste === undefined) return undefined;
        definir(enveloppe, cle, liste);
      } else {
        const lue = a.autreValeur();
        if (lue === undefined) return undefined;
        definir(enveloppe, cle, lue.valeur);
      }
      const apres = a.suivant();
      a.position++;
      if (apres === 0x7d) break;
      if (apres !== 0x2c) return undefined;
    }
  }
  return a.suivant() === -1 ? enveloppe : undefined;
}
