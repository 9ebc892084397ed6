/**
 * Encryption of backups: a 256-bit AES-GCM key derived from the passphrase with
 * PBKDF2-HMAC-SHA-256, then AES-GCM (128-bit tag, no additional data) over the backup data
 * serialised as compact JSON. The envelope keeps every byte as a number 0 to 255.
 *
 * Web Crypto only: the owner's desktop window has it; a page without it gets a clear error.
 */
import { cryptoPlateforme, type SourceCrypto } from "../commun/aleatoire.ts";
import { estObjet } from "./forme.ts";
import { lireDonneesSauvegarde } from "./lectureDonnees.ts";
import { ErreurCryptoIndisponible, ErreurSauvegardeInvalide, MESSAGES_SAUVEGARDE } from "./messages.ts";

export const ITERATIONS_SAUVEGARDE = 600_000;
/**
 * Highest count a restored envelope may ask for. A file asking for more is refused: it would
 * hold the page for minutes before failing or succeeding.
 */
export const ITERATIONS_MAX_RESTAURATION = 10_000_000;
export const LONGUEUR_MIN_PHRASE = 6;

const OCTETS_SEL = 16;
const OCTETS_IV = 12;
const OCTETS_ETIQUETTE = 16;

export interface EnveloppeSauvegarde {
  version: 1;
  algorithme: "AES-256-GCM";
  kdf: "PBKDF2-SHA-256";
  iterations: number;
  sel: number[];
  iv: number[];
  /** Ciphertext followed by the 16-byte authentication tag. */
  donnees: number[];
}

/** The backup data as decrypted: a JSON object. */
export type ObjetSauvegarde = Record<string, unknown>;

/** At least 6 characters, counted as Unicode characters (an emoji is one). */
export function phraseAssezLongue(phrase: unknown): phrase is string {
  return typeof phrase === "string" && Array.from(phrase).length >= LONGUEUR_MIN_PHRASE;
}

function subtilDe(source: SourceCrypto | null): SubtleCrypto {
  const subtle = source?.subtle;
  if (!subtle || typeof subtle.importKey !== "function" || typeof subtle.deriveKey !== "function") {
    throw new ErreurCryptoIndisponible();
  }
  return subtle;
}

async function cleAes(
  subtle: SubtleCrypto,
  phrase: string,
  sel: Uint8Array<ArrayBuffer>,
  iterations: number,
  usage: "encrypt" | "decrypt",
): Promise<CryptoKey> {
  const base = await subtle.importKey("raw", new TextEncoder().encode(phrase), "PBKDF2", false, ["deriveKey"]);
  return subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: sel, iterations },
    base,
    { name: "AES-GCM", length: 256 },
    false,
    [usage],
  );
}

/** The envelope with its byte lists still as bytes: what the backup file is written from. */
export type EnveloppeOctets = Omit<EnveloppeSauvegarde, "sel" | "iv" | "donnees"> & {
  sel: Uint8Array;
  iv: Uint8Array;
  donnees: Uint8Array;
};

/**
 * Encrypts the backup data under the passphrase with a fresh salt and IV, keeping the bytes as
 * bytes (millions of them for a large office: no list of numbers is built).
 * `source` is the platform's crypto object by default (tests pass their own).
 */
export async function chiffrerEnOctets(
  donnees: unknown,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  source: SourceCrypto | null = cryptoPlateforme(),
): Promise<EnveloppeOctets> {
  if (!phraseAssezLongue(phrase)) throw new Error(MESSAGES_SAUVEGARDE.phraseCourteChiffrement);
  if (!Number.isSafeInteger(iterations) || iterations <= 0) throw new RangeError(`Nombre d'itérations invalide : ${iterations}`);
  const subtle = subtilDe(source);
  const sel = source!.getRandomValues(new Uint8Array(OCTETS_SEL));
  const iv = source!.getRandomValues(new Uint8Array(OCTETS_IV));
  const cle = await cleAes(subtle, phrase, sel, iterations, "encrypt");
  const clair = new TextEncoder().encode(JSON.stringify(donnees));
  const chiffre = await subtle.encrypt({ name: "AES-GCM", iv, tagLength: OCTETS_ETIQUETTE * 8 }, cle, clair);
  return { version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations, sel, iv, donnees: new Uint8Array(chiffre) };
}

/** Encrypts the backup data into the envelope as stored in the file (bytes as lists of numbers). */
export async function chiffrerSauvegarde(
  donnees: unknown,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  source: SourceCrypto | null = cryptoPlateforme(),
): Promise<EnveloppeSauvegarde> {
  const enveloppe = await chiffrerEnOctets(donnees, phrase, iterations, source);
  return { ...enveloppe, sel: Array.from(enveloppe.sel), iv: Array.from(enveloppe.iv), donnees: Array.from(enveloppe.donnees) };
}

/** A list of byte values read back into bytes; anything else makes the file invalid. */
function octetsDe(valeur: unknown, nom: string, minimum: number): Uint8Array<ArrayBuffer> {
  // Read from the file's bytes: already checked to be byte values.
  if (valeur instanceof Uint8Array) {
    if (valeur.length < minimum) throw new ErreurSauvegardeInvalide(`${nom} : liste d'octets attendue`);
    return valeur.buffer instanceof ArrayBuffer ? (valeur as Uint8Array<ArrayBuffer>) : Uint8Array.from(valeur);
  }
  if (!Array.isArray(valeur) || valeur.length < minimum) throw new ErreurSauvegardeInvalide(`${nom} : liste d'octets attendue`);
  const octets = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const v: unknown = valeur[i];
    if (typeof v !== "number" || !Number.isInteger(v) || v < 0 || v > 255) {
      throw new ErreurSauvegardeInvalide(`${nom} : valeur ${String(v)} en position ${i}`);
    }
    octets[i] = v;
  }
  return octets;
}

/** The envelope's count: 600 000 when absent or zero; otherwise a whole number within bounds. */
function iterationsDe(valeur: unknown): number {
  if (valeur === undefined || valeur === null || valeur === 0) return ITERATIONS_SAUVEGARDE;
  if (typeof valeur !== "number" || !Number.isSafeInteger(valeur) || valeur < 0 || valeur > ITERATIONS_MAX_RESTAURATION) {
    throw new ErreurSauvegardeInvalide(`iterations : ${String(valeur)}`);
  }
  return valeur;
}

/**
 * Decrypts an envelope (as parsed from the file) with the passphrase. Only `sel`, `iv`,
 * `donnees` and `iterations` are read: whatever exported the file, it is accepted when it
 * decrypts. A wrong passphrase and damaged content both raise ErreurSauvegardeInvalide.
 */
export async function dechiffrerSauvegarde(
  enveloppe: unknown,
  phrase: string,
  source: SourceCrypto | null = cryptoPlateforme(),
): Promise<ObjetSauvegarde> {
  return dechiffrerDonneesSauvegarde(enveloppe, phrase, new Set(), source);
}

/**
 * As `dechiffrerSauvegarde`, the members named in `differes` kept as their bytes (MembreDiffere)
 * to be parsed one at a time. The envelope's encrypted bytes are no longer needed once this
 * answers: the caller should not keep the envelope.
 */
export async function dechiffrerDonneesSauvegarde(
  enveloppe: unknown,
  phrase: string,
  differes: ReadonlySet<string>,
  source: SourceCrypto | null = cryptoPlateforme(),
): Promise<ObjetSauvegarde> {
  const subtle = subtilDe(source);
  if (!estObjet(enveloppe)) throw new ErreurSauvegardeInvalide("enveloppe : objet attendu");
  const sel = octetsDe(enveloppe.sel, "sel", 0);
  const iv = octetsDe(enveloppe.iv, "iv", 1);
  const chiffre = octetsDe(enveloppe.donnees, "donnees", OCTETS_ETIQUETTE);
  const iterations = iterationsDe(enveloppe.iterations);

  let clair: ArrayBuffer;
  try {
    const cle = await cleAes(subtle, String(phrase), sel, iterations, "decrypt");
    clair = await subtle.decrypt({ name: "AES-GCM", iv, tagLength: OCTETS_ETIQUETTE * 8 }, cle, chiffre);
  } catch (erreur) {
    throw new ErreurSauvegardeInvalide(`déchiffrement refusé : ${String(erreur)}`);
  }
  return lireDonneesSauvegarde(new Uint8Array(clair), differes);
}
