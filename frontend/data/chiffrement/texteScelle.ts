/**
 * Texts kept in the web view's storage (drafts of records, of the set-up) sealed like the database
 * rows while a data key is installed: base64 behind a marker. A text without the marker, written
 * before, is read as it is.
 */
import { ouvrir, sceller } from "./chiffreur.ts";
import { cleDonneesInstallee } from "./cleActive.ts";

/** Start of a sealed stored text. */
export const PREFIXE_TEXTE_SCELLE = "okavix-scelle-v1:";

function versBase64(octets: Uint8Array): string {
  let binaire = "";
  for (let i = 0; i < octets.length; i += 0x8000) binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
  return btoa(binaire);
}

function depuisBase64(texte: string): Uint8Array {
  const binaire = atob(texte);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

/** The text to store: sealed with the installed key, or as it is when there is none. */
export function scellerTexte(texte: string): string {
  const cle = cleDonneesInstallee();
  if (cle === null) return texte;
  return PREFIXE_TEXTE_SCELLE + versBase64(sceller(cle, new TextEncoder().encode(texte)));
}

/**
 * The text a stored one stands for, or null when it is sealed and cannot be opened here (no key,
 * another key, damaged): callers treat it like a missing draft.
 */
export function ouvrirTexte(stocke: string): string | null {
  if (!stocke.startsWith(PREFIXE_TEXTE_SCELLE)) return stocke;
  const cle = cleDonneesInstallee();
  if (cle === null) return null;
  try {
    const octets = ouvrir(cle, depuisBase64(stocke.slice(PREFIXE_TEXTE_SCELLE.length)));
    return new TextDecoder("utf-8", { fatal: true }).decode(octets);
  } catch {
    return null;
  }
}
