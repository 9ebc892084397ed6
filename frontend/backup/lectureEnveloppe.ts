/**
 * Reads a backup file's envelope straight from its bytes, a slice at a time. The file writes every
 * encrypted byte as a number on its own line: a large office's file is hundreds of megabytes,
 * which as one buffer, a text or a parsed list of numbers would take several times the data's
 * size in memory. Here the file's slices go through a reader that keeps only where it is, and each
 * list of byte values goes straight into bytes.
 *
 * Only the layout of a backup envelope is read this way: one object whose members are lists of
 * whole numbers from 0 to 255, or any other JSON value (read by JSON.parse). Anything else, or
 * anything that is not valid JSON, answers `undefined`: the caller then parses the whole text
 * with JSON.parse, which gives the result or the error it always gave.
 */

const GUILLEMET = 0x22;
const BARRE_INVERSE = 0x5c;
const VIRGULE = 0x2c;
const DEUX_POINTS = 0x3a;
const ACCOLADE_OUVRANTE = 0x7b;
const ACCOLADE_FERMANTE = 0x7d;
const CROCHET_OUVRANT = 0x5b;
const CROCHET_FERMANT = 0x5d;
const ZERO = 0x30;
const MARQUE_ORDRE = [0xef, 0xbb, 0xbf];
const DECODEUR = new TextDecoder();

const estEspace = (o: number) => o === 0x20 || o === 0x0a || o === 0x0d || o === 0x09;
const estChiffre = (o: number) => o >= ZERO && o <= 0x39;

/** Bytes as they are read: grows by half again, like an array would, and gives a view without copying them. */
class OctetsLus {
  private tampon: Uint8Array<ArrayBuffer>;
  taille = 0;

  constructor(capacite = 64) {
    this.tampon = new Uint8Array(capacite);
  }

  ajouter(valeur: number): void {
    if (this.taille === this.tampon.length) {
      const plusGrand = new Uint8Array(Math.ceil(this.tampon.length * 1.5) + 16);
      plusGrand.set(this.tampon);
      this.tampon = plusGrand;
    }
    this.tampon[this.taille++] = valeur;
  }

  octets(): Uint8Array<ArrayBuffer> {
    return this.tampon.subarray(0, this.taille);
  }
}

/** Where the reader stands, between two bytes of the file. */
const Etat = {
  Debut: 0,
  ApresAccolade: 1,
  Cle: 2,
  AvantDeuxPoints: 3,
  AvantValeur: 4,
  ListeDebut: 5,
  Nombre: 6,
  ApresNombre: 7,
  ApresVirguleListe: 8,
  AutreValeur: 9,
  ApresValeur: 10,
  ApresVirguleMembre: 11,
  Fin: 12,
  Refuse: 13,
} as const;
type Etat = (typeof Etat)[keyof typeof Etat];

/** A member set as JSON.parse sets it: an own property, even one named "__proto__". */
function definir(objet: Record<string, unknown>, cle: string, valeur: unknown): void {
  Object.defineProperty(objet, cle, { value: valeur, enumerable: true, writable: true, configurable: true });
}

function parser(texte: string): { valeur: unknown } | undefined {
  try {
    return { valeur: JSON.parse(texte) };
  } catch {
    return undefined;
  }
}

/**
 * The envelope read from the file's slices, given in order with `ajouter`; `terminer` answers it,
 * or `undefined` when the file is not laid out as an envelope (or is not JSON).
 */
export class LecteurEnveloppe {
  private etat: Etat = Etat.Debut;
  private marqueVue = 0;
  private autreQueMarque = false;
  private readonly enveloppe: Record<string, unknown> = {};
  private cle = "";
  /** The bytes of the key or of the other value being read. */
  private texte = new OctetsLus();
  private dansChaine = false;
  private echappement = false;
  private profondeur = 0;
  private liste = new OctetsLus();
  private valeur = 0;
  private chiffres = 0;

  /** Reads the next slice; false once the file is known not to be an envelope (further slices change nothing). */
  ajouter(tranche: Uint8Array): boolean {
    let i = 0;
    while (i < tranche.length && this.etat !== Etat.Refuse) {
      if (this.etat === Etat.Nombre || this.etat === Etat.ApresNombre || this.etat === Etat.ApresVirguleListe) i = this.lireListe(tranche, i);
      else this.lire(tranche[i++]);
    }
    return this.etat !== Etat.Refuse;
  }

  terminer(): Record<string, unknown> | undefined {
    return this.etat === Etat.Fin ? this.enveloppe : undefined;
  }

  private refuser(): void {
    this.etat = Etat.Refuse;
  }

  private lire(o: number): void {
    switch (this.etat) {
      case Etat.ListeDebut:
        if (estEspace(o)) return;
        if (estChiffre(o)) {
          this.valeur = o - ZERO;
          this.chiffres = 1;
          this.etat = Etat.Nombre;
        } else if (o === CROCHET_FERMANT) {
          this.finirValeur(this.liste.octets());
        } else {
          this.refuser();
        }
        return;
      case Etat.Debut:
        // A byte order mark is not part of the text (the file reader drops it too).
        if (!this.autreQueMarque && this.marqueVue < MARQUE_ORDRE.length && o === MARQUE_ORDRE[this.marqueVue]) {
          this.marqueVue++;
          return;
        }
        this.autreQueMarque = true;
        if (this.marqueVue !== 0 && this.marqueVue !== MARQUE_ORDRE.length) this.refuser();
        else if (o === ACCOLADE_OUVRANTE) this.etat = Etat.ApresAccolade;
        else if (!estEspace(o)) this.refuser();
        return;
      case Etat.ApresAccolade:
      case Etat.ApresVirguleMembre:
        if (estEspace(o)) return;
        if (o === GUILLEMET) this.commencerTexte(o, Etat.Cle);
        else if (o === ACCOLADE_FERMANTE && this.etat === Etat.ApresAccolade) this.etat = Etat.Fin;
        else this.refuser();
        return;
      case Etat.Cle: {
        this.texte.ajouter(o);
        if (this.echappement) this.echappement = false;
        else if (o === BARRE_INVERSE) this.echappement = true;
        else if (o === GUILLEMET) {
          const lue = parser(DECODEUR.decode(this.texte.octets()));
          if (lue === undefined || typeof lue.valeur !== "string") return this.refuser();
          this.cle = lue.valeur;
          this.etat = Etat.AvantDeuxPoints;
        }
        return;
      }
      case Etat.AvantDeuxPoints:
        if (estEspace(o)) return;
        if (o === DEUX_POINTS) this.etat = Etat.AvantValeur;
        else this.refuser();
        return;
      case Etat.AvantValeur:
        if (estEspace(o)) return;
        if (o === CROCHET_OUVRANT) {
          this.liste = new OctetsLus();
          this.etat = Etat.ListeDebut;
          return;
        }
        this.texte = new OctetsLus();
        this.dansChaine = false;
        this.echappement = false;
        this.profondeur = 0;
        this.etat = Etat.AutreValeur;
        return this.lire(o);
      case Etat.AutreValeur:
        return this.lireAutreValeur(o);
      case Etat.ApresValeur:
        if (estEspace(o)) return;
        if (o === VIRGULE) this.etat = Etat.ApresVirguleMembre;
        else if (o === ACCOLADE_FERMANTE) this.etat = Etat.Fin;
        else this.refuser();
        return;
      case Etat.Fin:
        if (!estEspace(o)) this.refuser();
        return;
      case Etat.Refuse:
        return;
    }
  }

  /**
   * Inside a list of byte values, from its first number on: nearly all of a file's bytes, read in
   * one loop. Answers where it stopped: past the list's "]", at the end of the slice, or refused.
   */
  private lireListe(tranche: Uint8Array, debut: number): number {
    let etat: Etat = this.etat;
    let valeur = this.valeur;
    let chiffres = this.chiffres;
    const liste = this.liste;
    let i = debut;
    for (; i < tranche.length; i++) {
      const o = tranche[i];
      if (etat === Etat.Nombre) {
        if (estChiffre(o)) {
          // "0", or up to three digits without a leading zero, at most 255: anything else is left to JSON.parse.
          valeur = valeur * 10 + (o - ZERO);
          if (chiffres === 3 || valeur > 255 || valeur < 10) {
            etat = Etat.Refuse;
            break;
          }
          chiffres++;
          continue;
        }
        liste.ajouter(valeur);
        etat = Etat.ApresNombre;
      }
      if (estEspace(o)) continue;
      if (etat === Etat.ApresNombre && o === VIRGULE) {
        etat = Etat.ApresVirguleListe;
      } else if (etat === Etat.ApresNombre && o === CROCHET_FERMANT) {
        this.finirValeur(liste.octets());
        return i + 1;
      } else if (etat === Etat.ApresVirguleListe && estChiffre(o)) {
        valeur = o - ZERO;
        chiffres = 1;
        etat = Etat.Nombre;
      } else {
        etat = Etat.Refuse;
        break;
      }
    }
    this.etat = etat;
    this.valeur = valeur;
    this.chiffres = chiffres;
    return i;
  }

  /** Any other value: its text up to the next "," or "}" outside strings and brackets, read by JSON.parse. */
  private lireAutreValeur(o: number): void {
    if (this.dansChaine) {
      if (this.echappement) this.echappement = false;
      else if (o === BARRE_INVERSE) this.echappement = true;
      else if (o === GUILLEMET) this.dansChaine = false;
    } else if (o === GUILLEMET) {
      this.dansChaine = true;
    } else if (o === ACCOLADE_OUVRANTE || o === CROCHET_OUVRANT) {
      this.profondeur++;
    } else if (o === ACCOLADE_FERMANTE || o === CROCHET_FERMANT || o === VIRGULE) {
      if (this.profondeur === 0) {
        const lue = parser(DECODEUR.decode(this.texte.octets()));
        if (lue === undefined) return this.refuser();
        this.finirValeur(lue.valeur);
        return this.lire(o);
      }
      if (o !== VIRGULE) this.profondeur--;
    }
    this.texte.ajouter(o);
  }

  private commencerTexte(o: number, etat: Etat): void {
    this.texte = new OctetsLus();
    this.texte.ajouter(o);
    this.echappement = false;
    this.etat = etat;
  }

  private finirValeur(valeur: unknown): void {
    definir(this.enveloppe, this.cle, valeur);
    this.etat = Etat.ApresValeur;
  }
}

/**
 * The envelope read from the file's bytes, its byte lists as bytes; `undefined` when the file is
 * not laid out as an envelope (or is not JSON): the caller then reads it as a whole text.
 */
export function analyserEnveloppe(octets: Uint8Array): Record<string, unknown> | undefined {
  const lecteur = new LecteurEnveloppe();
  lecteur.ajouter(octets);
  return lecteur.terminer();
}

/** Slices read from a picked file at a time: a few megabytes, whatever the file's size. */
export const TAILLE_TRANCHE_LECTURE = 4 * 1024 * 1024;

/**
 * The envelope of a picked file, read a slice at a time (`Blob.slice`): neither the whole file's
 * bytes nor its text are held. `undefined` when the file is not laid out as an envelope. A file
 * that cannot be read throws the reading error.
 */
export async function lireEnveloppeParTranches(fichier: Blob, taille: number = TAILLE_TRANCHE_LECTURE): Promise<Record<string, unknown> | undefined> {
  if (!Number.isInteger(taille) || taille < 1) throw new RangeError(`Taille de tranche invalide : ${taille}`);
  const lecteur = new LecteurEnveloppe();
  for (let debut = 0; debut < fichier.size; debut += taille) {
    const tranche = new Uint8Array(await fichier.slice(debut, Math.min(debut + taille, fichier.size)).arrayBuffer());
    if (!lecteur.ajouter(tranche)) return undefined;
  }
  return lecteur.terminer();
}
