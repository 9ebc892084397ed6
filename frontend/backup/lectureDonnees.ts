/**
 * The decrypted backup data read member by member from its UTF-8 bytes. A large office's data
 * parsed at once is every record of every register as objects together; here the members named
 * as deferred (the registers) stay as their bytes and are parsed one at a time when their turn
 * comes, so only one register's records are held as objects at a time.
 *
 * The result is what JSON.parse of the whole text gives, deferred members aside: any text that is
 * not a JSON object, or not UTF-8, is refused with ErreurSauvegardeInvalide, a deferred member's
 * own text when it is read.
 */
import { ErreurSauvegardeInvalide } from "./messages.ts";

const GUILLEMET = 0x22;
const BARRE_INVERSE = 0x5c;
const VIRGULE = 0x2c;
const DEUX_POINTS = 0x3a;

const estEspace = (o: number) => o === 0x20 || o === 0x0a || o === 0x0d || o === 0x09;

function texteDe(octets: Uint8Array): string {
  try {
    return new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(octets);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`contenu déchiffré illisible : ${String(erreur)}`);
  }
}

function valeurDe(octets: Uint8Array): unknown {
  const texte = texteDe(octets);
  try {
    return JSON.parse(texte);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`contenu déchiffré illisible : ${String(erreur)}`);
  }
}

/** A member kept as its JSON bytes: `lire` parses it (each time it is called). */
export class MembreDiffere {
  constructor(private readonly octets: Uint8Array) {}

  lire(): unknown {
    return valeurDe(this.octets);
  }
}

/** The member's value, parsed now when it was deferred. */
export function valeurMembre(valeur: unknown): unknown {
  return valeur instanceof MembreDiffere ? valeur.lire() : valeur;
}

function refuser(position: number): never {
  throw new ErreurSauvegardeInvalide(`contenu déchiffré : objet JSON attendu (octet ${position})`);
}

/**
 * The data's members: those named in `differes` as MembreDiffere, the others parsed. A repeated
 * member keeps its last value, as JSON.parse does.
 */
export function lireDonneesSauvegarde(octets: Uint8Array, differes: ReadonlySet<string> = new Set()): Record<string, unknown> {
  const donnees: Record<string, unknown> = {};
  let i = 0;
  const sauterEspaces = () => {
    while (i < octets.length && estEspace(octets[i])) i++;
  };
  /** Past the string that starts at `i` (on its opening quote). */
  const finDeChaine = () => {
    for (let j = i + 1; j < octets.length; j++) {
      if (octets[j] === BARRE_INVERSE) j++;
      else if (octets[j] === GUILLEMET) return j + 1;
    }
    return refuser(i);
  };

  // The decoder drops a byte order mark at the start of the text.
  if (octets[0] === 0xef && octets[1] === 0xbb && octets[2] === 0xbf) i = 3;
  sauterEspaces();
  if (octets[i] !== 0x7b) refuser(i);
  i++;
  sauterEspaces();
  if (octets[i] === 0x7d) i++;
  else {
    for (;;) {
      sauterEspaces();
      if (octets[i] !== GUILLEMET) refuser(i);
      const finCle = finDeChaine();
      const cle = valeurDe(octets.subarray(i, finCle)) as string;
      i = finCle;
      sauterEspaces();
      if (octets[i] !== DEUX_POINTS) refuser(i);
      i++;
      // The value runs to the next "," or "}" outside strings and brackets.
      const debut = i;
      let profondeur = 0;
      while (i < octets.length) {
        const o = octets[i];
        if (o === GUILLEMET) {
          i = finDeChaine();
          continue;
        }
        if (o === 0x7b || o === 0x5b) profondeur++;
        else if (o === 0x7d || o === 0x5d) {
          if (profondeur === 0) break;
          profondeur--;
        } else if (o === VIRGULE && profondeur === 0) break;
        i++;
      }
      const texte = octets.subarray(debut, i);
      Object.defineProperty(donnees, cle, {
        value: differes.has(cle) ? new MembreDiffere(texte) : valeurDe(texte),
        enumerable: true,
        writable: true,
        configurable: true,
      });
      if (octets[i] === VIRGULE) {
        i++;
        continue;
      }
      if (octets[i] !== 0x7d) refuser(i);
      i++;
      break;
    }
  }
  sauterEspaces();
  if (i !== octets.length) refuser(i);
  return donnees;
}
