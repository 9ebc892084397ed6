/** The backup file: its name, its text (the envelope as two-space JSON) and reading it back. */
import { APPLICATION } from "../config/index.ts";
import { octetsEnBase64 } from "../native/base64.ts";
import type { EnveloppeOctets, EnveloppeSauvegarde } from "./chiffrement.ts";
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

/**
 * The UTF-8 bytes of the file's text, exactly those of `texteEnveloppe`, written straight into
 * one buffer: a large office's envelope holds millions of byte values, and neither the list of
 * numbers nor the text of tens of megabytes is built.
 */
export function octetsFichierSauvegarde(enveloppe: EnveloppeSauvegarde | EnveloppeOctets): Uint8Array {
  const morceaux: ({ texte: Uint8Array } | { liste: ArrayLike<number> })[] = [];
  let taille = 0;
  const texte = (t: string) => {
    const octets = ENCODEUR.encode(t);
    morceaux.push({ texte: octets });
    taille += octets.length;
  };
  const membres = Object.entries(enveloppe).filter(([, v]) => v !== undefined && typeof v !== "function");
  texte("{");
  membres.forEach(([cle, valeur], i) => {
    texte(`${i === 0 ? "" : ","}\n  ${JSON.stringify(cle)}: `);
    if (estListeOctets(valeur) && valeur.length === 0) {
      texte("[]");
    } else if (estListeOctets(valeur)) {
      texte("[\n");
      morceaux.push({ liste: valeur });
      for (let j = 0; j < valeur.length; j++) taille += LIGNES_OCTETS[valeur[j]].length;
      taille += (valeur.length - 1) * SEPARATEUR.length;
      texte("\n  ]");
    } else {
      // Anything else as JSON.stringify writes it, nested lines indented one level deeper.
      texte((JSON.stringify(valeur, null, 2) ?? "null").replace(/\n/g, "\n  "));
    }
  });
  texte(membres.length ? "\n}" : "}");

  const sortie = new Uint8Array(taille);
  let position = 0;
  for (const morceau of morceaux) {
    if ("texte" in morceau) {
      sortie.set(morceau.texte, position);
      position += morceau.texte.length;
      continue;
    }
    const liste = morceau.liste;
    for (let j = 0; j < liste.length; j++) {
      if (j > 0) {
        sortie[position++] = SEPARATEUR[0];
        sortie[position++] = SEPARATEUR[1];
      }
      const ligne = LIGNES_OCTETS[liste[j]];
      for (let k = 0; k < ligne.length; k++) sortie[position++] = ligne[k];
    }
  }
  return sortie;
}

/** The file's content as the file save routine takes it: base64 of the bytes above. */
export function contenuBase64Sauvegarde(enveloppe: EnveloppeSauvegarde | EnveloppeOctets): string {
  return octetsEnBase64(octetsFichierSauvegarde(enveloppe));
}

/** The file's text parsed as JSON; a text that is not JSON makes the file invalid. */
export function lireTexteSauvegarde(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`fichier non JSON : ${String(erreur)}`);
  }
}
