/** The backup file: its name, its text (the envelope as two-space JSON) and reading it back. */
import { APPLICATION } from "../config/index.ts";
import { octetsEnBase64 } from "../native/base64.ts";
import type { EnveloppeSauvegarde } from "./chiffrement.ts";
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

/**
 * The file's text as base64 of its UTF-8 bytes, as the file save routine takes it. An envelope's
 * text is ASCII only (names, digits, brackets), so its UTF-8 bytes are its characters and `btoa`
 * takes it directly: on a file of tens of megabytes, far faster than building a byte array first.
 */
export function contenuBase64(texte: string): string {
  return /^[\x00-\x7f]*$/.test(texte) ? btoa(texte) : octetsEnBase64(new TextEncoder().encode(texte));
}

/** The file's text parsed as JSON; a text that is not JSON makes the file invalid. */
export function lireTexteSauvegarde(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`fichier non JSON : ${String(erreur)}`);
  }
}
