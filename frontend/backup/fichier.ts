/** The backup file: its name, its text (the envelope as two-space JSON) and reading it back. */
import { APPLICATION } from "../config/index.ts";
import { octetsEnBase64 } from "../native/base64.ts";
import type { EnveloppeOctets, EnveloppeSauvegarde } from "./chiffrement.ts";
import { analyserEnveloppe, lireEnveloppeParTranches } from "./lectureEnveloppe.ts";
import { ErreurSauvegardeInvalide } from "./messages.ts";

export const TYPE_MIME_SAUVEGARDE = "application/json";

/** "{prefix}-sauvegarde-{ms}.okavix.json", the prefix in lower case. */
export function nomFichierSauvegarde(instantMs: number, prefixe: string = APPLICATION.prefixeHwid): string {
  return `${prefixe.toLowerCase()}-sauvegarde-${instantMs}.okavix.json`;
}

/** The file's text: the envelope as JSON with two-space indentation (each byte on its own line). */
export function texteEnveloppe(enveloppe: EnveloppeSauvegarde): string {
  return JSON.stringify(enveloppe, null, 2);
}

const ENCODEUR = new TextEncoder();
/** "    0" to "    255": one line of a byte list, without its comma. */
const LIGNES_OCTETS = Array.from({ length: 256 }, (_, n) => ENCODEUR.encode(`    ${n}`));
const SEPARATEUR = ENCODEUR.encode(",\n");

function estListeOctets(valeur: unknown): valeur is ArrayLike<number> {
  return valeur instanceof Uint8Array || (Array.isArray(valeur) && valeur.every((v) => Number.isInteger(v) && v >= 0 && v <= 255));
}

/** Pieces of the file handed to the save routine at a time: a few megabytes, whatever the office's size. */
export const TAILLE_MORCEAU_SAUVEGARDE = 4 * 1024 * 1024;

/**
 * The UTF-8 bytes of the file's text, exactly those of `texteEnveloppe`, in pieces of at most
 * `taille` bytes: a large office's envelope holds tens of millions of byte values, and neither the
 * list of numbers, nor the text, nor one buffer of the whole file is built.
 */
export function* morceauxFichierSauvegarde(
  enveloppe: EnveloppeSauvegarde | EnveloppeOctets,
  taille: number = TAILLE_MORCEAU_SAUVEGARDE,
): Generator<Uint8Array> {
  if (!Number.isInteger(taille) || taille < 16) throw new RangeError(`Taille de morceau invalide : ${taille}`);
  let tampon = new Uint8Array(taille);
  let position = 0;
  function* ecrire(octets: Uint8Array): Generator<Uint8Array> {
    for (let i = 0; i < octets.length; ) {
      const n = Math.min(octets.length - i, taille - position);
      tampon.set(octets.subarray(i, i + n), position);
      position += n;
      i += n;
      if (position === taille) {
        yield tampon;
        tampon = new Uint8Array(taille);
        position = 0;
      }
    }
  }
  const membres = Object.entries(enveloppe).filter(([, v]) => v !== undefined && typeof v !== "function");
  yield* ecrire(ENCODEUR.encode("{"));
  for (const [i, [cle, valeur]] of membres.entries()) {
    yield* ecrire(ENCODEUR.encode(`${i === 0 ? "" : ","}\n  ${JSON.stringify(cle)}: `));
    if (estListeOctets(valeur) && valeur.length === 0) {
      yield* ecrire(ENCODEUR.encode("[]"));
    } else if (estListeOctets(valeur)) {
      yield* ecrire(ENCODEUR.encode("[\n"));
      for (let j = 0; j < valeur.length; j++) {
        // The longest line with its separator is 9 bytes: room for it, or the piece goes first.
        if (taille - position < 9) {
          yield tampon.subarray(0, position);
          tampon = new Uint8Array(taille);
          position = 0;
        }
        if (j > 0) {
          tampon[position++] = SEPARATEUR[0];
          tampon[position++] = SEPARATEUR[1];
        }
        const ligne = LIGNES_OCTETS[valeur[j]];
        for (let k = 0; k < ligne.length; k++) tampon[position++] = ligne[k];
      }
      yield* ecrire(ENCODEUR.encode("\n  ]"));
    } else {
      // Anything else as JSON.stringify writes it, nested lines indented one level deeper.
      yield* ecrire(ENCODEUR.encode((JSON.stringify(valeur, null, 2) ?? "null").replace(/\n/g, "\n  ")));
    }
  }
  yield* ecrire(ENCODEUR.encode(membres.length ? "\n}" : "}"));
  if (position > 0) yield tampon.subarray(0, position);
}

/** The whole file in one buffer (small files, tests). */
export function octetsFichierSauvegarde(enveloppe: EnveloppeSauvegarde | EnveloppeOctets): Uint8Array {
  const morceaux = [...morceauxFichierSauvegarde(enveloppe)];
  const sortie = new Uint8Array(morceaux.reduce((t, m) => t + m.length, 0));
  let position = 0;
  for (const m of morceaux) {
    sortie.set(m, position);
    position += m.length;
  }
  return sortie;
}

/** The file's content as the file save routine takes it: base64 of the bytes above. */
export function contenuBase64Sauvegarde(enveloppe: EnveloppeSauvegarde | EnveloppeOctets): string {
  return octetsEnBase64(octetsFichierSauvegarde(enveloppe));
}

/**
 * The envelope of a picked file, read a slice at a time (a large backup is hundreds of megabytes:
 * neither its whole bytes nor its text are held); a file not laid out as an envelope is read as a
 * whole text. A file that cannot be read, or is not JSON, makes the file invalid.
 */
export async function lireFichierSauvegardeChoisi(fichier: Blob): Promise<unknown> {
  let texte: string;
  try {
    const enveloppe = await lireEnveloppeParTranches(fichier);
    if (enveloppe !== undefined) return enveloppe;
    texte = await fichier.text();
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`fichier illisible : ${String(erreur)}`);
  }
  return lireTexteSauvegarde(texte);
}

/**
 * The file's envelope: from its bytes (the byte lists read straight into bytes), or from its
 * text; a content that is not JSON makes the file invalid.
 */
export function lireFichierSauvegarde(contenu: Uint8Array | string): unknown {
  if (typeof contenu === "string") return lireTexteSauvegarde(contenu);
  return analyserEnveloppe(contenu) ?? lireTexteSauvegarde(new TextDecoder().decode(contenu));
}

/** The file's text parsed as JSON; a text that is not JSON makes the file invalid. */
export function lireTexteSauvegarde(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`fichier non JSON : ${String(erreur)}`);
  }
}
