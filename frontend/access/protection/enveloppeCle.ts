/**
 * The wrapped forms of the data key kept in the database's one clear meta row: one made by the
 * operating system's key store (opaque to us, kept as base64) and one made with the owner's
 * password (PBKDF2-HMAC-SHA-256, then AES-256-GCM). The key itself is never written anywhere.
 */
import { bytesToHex } from "@noble/hashes/utils.js";
import { LONGUEUR_CLE_DONNEES } from "../../data/chiffrement/cleActive.ts";
import { deriverSecretHex, hexVersOctets, ITERATIONS_SECRET } from "../derivation.ts";

export const VERSION_PROTECTION = 1;
/** Bounds of an iteration count read back: below is too weak to trust, above would hang the start. */
export const ITERATIONS_MIN = 100_000;
export const ITERATIONS_MAX = 10_000_000;
const LONGUEUR_SEL = 16;
const LONGUEUR_NONCE = 12;
const LONGUEUR_ETIQUETTE_GCM = 16;
/** A system-wrapped key is opaque; its size is still bounded so a damaged row cannot be huge. */
const LONGUEUR_SYSTEME_MAX = 4096;

export interface EnveloppeMotDePasse {
  sel_hex: string;
  iterations: number;
  /** base64 of the 12-byte AES-GCM nonce. */
  nonce: string;
  /** base64 of the encrypted key followed by its 16-byte tag. */
  chiffre: string;
}

export interface ProtectionCle {
  version: 1;
  /** base64 of the key as wrapped by the system's key store, or null when none was reachable. */
  systeme: string | null;
  mot_de_passe: EnveloppeMotDePasse;
}

/** PBKDF2 of a password with a salt: 32 bytes as hexadecimal (the credential digest's derivation). */
export type DeriveurCle = (secret: string, selHex: string, iterations: number) => Promise<string>;

export class ProtectionEndommagee extends Error {
  constructor(detail: string) {
    super(`La protection de la clé des données est illisible (${detail}) : aucune donnée n'a été modifiée.`);
    this.name = "ProtectionEndommagee";
  }
}

export function octetsEnBase64(octets: Uint8Array): string {
  let binaire = "";
  for (const octet of octets) binaire += String.fromCharCode(octet);
  return btoa(binaire);
}

/** Strict base64 with padding; anything else is refused. */
export function base64EnOctets(texte: string): Uint8Array<ArrayBuffer> {
  if (texte.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(texte)) throw new Error("base64 invalide");
  const binaire = atob(texte);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i += 1) octets[i] = binaire.charCodeAt(i);
  return octets;
}

function subtil(): SubtleCrypto {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) throw new Error("Chiffrement indisponible sur cet ordinateur.");
  return subtle;
}

async function cleAes(motDePasse: string, selHex: string, iterations: number, deriver: DeriveurCle, usage: KeyUsage) {
  const octets = hexVersOctets(await deriver(motDePasse, selHex, iterations));
  try {
    return await subtil().importKey("raw", octets, "AES-GCM", false, [usage]);
  } finally {
    octets.fill(0);
  }
}

const deriverParDefaut: DeriveurCle = (secret, sel, iterations) => deriverSecretHex(secret, sel, iterations);

/** Wraps the data key with the password: a new salt and nonce every time. */
export async function envelopperParMotDePasse(
  cle: Uint8Array,
  motDePasse: string,
  deriver: DeriveurCle = deriverParDefaut,
  iterations = ITERATIONS_SECRET,
): Promise<EnveloppeMotDePasse> {
  if (cle.length !== LONGUEUR_CLE_DONNEES) throw new Error("Clé de données invalide.");
  const sel = crypto.getRandomValues(new Uint8Array(LONGUEUR_SEL));
  const nonce = crypto.getRandomValues(new Uint8Array(LONGUEUR_NONCE));
  const selHex = bytesToHex(sel);
  const aes = await cleAes(motDePasse, selHex, iterations, deriver, "encrypt");
  const chiffre = new Uint8Array(await subtil().encrypt({ name: "AES-GCM", iv: nonce }, aes, new Uint8Array(cle)));
  return { sel_hex: selHex, iterations, nonce: octetsEnBase64(nonce), chiffre: octetsEnBase64(chiffre) };
}

/** The data key, or null when the password is not the one it was wrapped with. */
export async function ouvrirParMotDePasse(
  enveloppe: EnveloppeMotDePasse,
  motDePasse: string,
  deriver: DeriveurCle = deriverParDefaut,
): Promise<Uint8Array | null> {
  const aes = await cleAes(motDePasse, enveloppe.sel_hex, enveloppe.iterations, deriver, "decrypt");
  try {
    const clair = await subtil().decrypt({ name: "AES-GCM", iv: base64EnOctets(enveloppe.nonce) }, aes, base64EnOctets(enveloppe.chiffre));
    return new Uint8Array(clair);
  } catch {
    // The GCM tag does not match: wrong password (the row itself was checked when read).
    return null;
  }
}

function champBase64(valeur: unknown, nom: string, longueur: (n: number) => boolean): string {
  if (typeof valeur !== "string") throw new ProtectionEndommagee(`${nom} absent`);
  let octets: Uint8Array;
  try {
    octets = base64EnOctets(valeur);
  } catch {
    throw new ProtectionEndommagee(`${nom} mal codé`);
  }
  if (!longueur(octets.length)) throw new ProtectionEndommagee(`${nom} de longueur inattendue`);
  return valeur;
}

/**
 * Checks a stored row where it enters: every type, length and bound. A damaged row is an error,
 * never a reason to make a new key (every record would become unreadable).
 */
export function lireProtection(valeur: unknown): ProtectionCle {
  if (!valeur || typeof valeur !== "object" || Array.isArray(valeur)) throw new ProtectionEndommagee("format inconnu");
  const ligne = valeur as Record<string, unknown>;
  if (ligne.version !== VERSION_PROTECTION) throw new ProtectionEndommagee("version inconnue");
  const systeme = ligne.systeme === null ? null : champBase64(ligne.systeme, "clé du système", (n) => n > 0 && n <= LONGUEUR_SYSTEME_MAX);
  const mdp = ligne.mot_de_passe;
  if (!mdp || typeof mdp !== "object" || Array.isArray(mdp)) throw new ProtectionEndommagee("clé du mot de passe absente");
  const enveloppe = mdp as Record<string, unknown>;
  if (typeof enveloppe.sel_hex !== "string" || !new RegExp(`^[0-9a-f]{${LONGUEUR_SEL * 2}}$`).test(enveloppe.sel_hex)) {
    throw new ProtectionEndommagee("sel invalide");
  }
  const iterations = enveloppe.iterations;
  if (typeof iterations !== "number" || !Number.isInteger(iterations) || iterations < ITERATIONS_MIN || iterations > ITERATIONS_MAX) {
    throw new ProtectionEndommagee("nombre d'itérations hors bornes");
  }
  return {
    version: VERSION_PROTECTION,
    systeme,
    mot_de_passe: {
      sel_hex: enveloppe.sel_hex,
      iterations,
      nonce: champBase64(enveloppe.nonce, "nonce", (n) => n === LONGUEUR_NONCE),
      chiffre: champBase64(enveloppe.chiffre, "clé chiffrée", (n) => n === LONGUEUR_CLE_DONNEES + LONGUEUR_ETIQUETTE_GCM),
    },
  };
}
