/**
 * AES-256-GCM, synchronous: the database seals and opens values inside its transactions, which
 * commit as soon as a task ends without a request, so an asynchronous cipher (Web Crypto) cannot
 * be used there. A sealed value is the standard GCM output behind a version byte and the nonce,
 * so any AES-GCM implementation opens it with the key.
 */
import { gcm } from "@noble/ciphers/aes.js";

/** First byte of every sealed value: the layout below. */
export const VERSION_SCELLE = 1;
export const LONGUEUR_NONCE = 12;
export const LONGUEUR_ETIQUETTE = 16;
/** Version byte + nonce + tag: the size a sealed value adds to its content. */
export const SURCOUT_SCELLE = 1 + LONGUEUR_NONCE + LONGUEUR_ETIQUETTE;

/** A sealed value that cannot be opened: another key, damaged bytes, or an unknown layout. */
export class ErreurDechiffrement extends Error {
  constructor(message = "Données chiffrées illisibles : la clé de données ne correspond pas ou le contenu est endommagé.") {
    super(message);
    this.name = "ErreurDechiffrement";
  }
}

/** True for bytes, whichever realm made them (IndexedDB may hand back another window's Uint8Array). */
export function estOctets(valeur: unknown): valeur is Uint8Array {
  return ArrayBuffer.isView(valeur) && Object.prototype.toString.call(valeur) === "[object Uint8Array]";
}

/** Seals bytes: version byte, a fresh random nonce, then the ciphertext with its tag. */
export function sceller(cle: Uint8Array, clair: Uint8Array): Uint8Array {
  const nonce = crypto.getRandomValues(new Uint8Array(LONGUEUR_NONCE));
  const chiffre = gcm(cle, nonce).encrypt(clair);
  const scelle = new Uint8Array(1 + LONGUEUR_NONCE + chiffre.length);
  scelle[0] = VERSION_SCELLE;
  scelle.set(nonce, 1);
  scelle.set(chiffre, 1 + LONGUEUR_NONCE);
  return scelle;
}

/** Opens what `sceller` made with the same key; anything else throws `ErreurDechiffrement`. */
export function ouvrir(cle: Uint8Array, scelle: Uint8Array): Uint8Array {
  if (!estOctets(scelle) || scelle.length < SURCOUT_SCELLE) {
    throw new ErreurDechiffrement("Données chiffrées illisibles : valeur tronquée.");
  }
  if (scelle[0] !== VERSION_SCELLE) {
    throw new ErreurDechiffrement(`Données chiffrées illisibles : format ${scelle[0]} inconnu.`);
  }
  const nonce = scelle.subarray(1, 1 + LONGUEUR_NONCE);
  try {
    return gcm(cle, nonce).decrypt(scelle.subarray(1 + LONGUEUR_NONCE));
  } catch {
    throw new ErreurDechiffrement();
  }
}

/**
 * A short name of a sealed value: its nonce and tag. Each sealing draws a new nonce, so the name stands
 * for one content; the tag ties it to the bytes that were authenticated.
 */
export function identiteScelle(scelle: Uint8Array): string {
  let texte = "";
  for (let i = 1; i <= LONGUEUR_NONCE; i++) texte += String.fromCharCode(scelle[i]);
  for (let i = scelle.length - LONGUEUR_ETIQUETTE; i < scelle.length; i++) texte += String.fromCharCode(scelle[i]);
  return texte;
}
