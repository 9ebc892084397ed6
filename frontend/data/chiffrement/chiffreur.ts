/**
 * AES-256-GCM, synchronous: the database seals and opens values inside its transactions, which
 * commit as soon as a task ends without a request, so an asynchronous cipher (Web Crypto) cannot
 * be used there. A sealed value is the standard GCM output behind a version byte and the nonce,
 * so any AES-GCM implementation opens it with the key.
 *
 * GCM is put together here from noble's AES block function and GHASH, so that what depends on the
 * key alone (the expanded AES key, GHASH's table for H = AES(0)) is made once per key rather than
 * once per value: a module of 5,000 records is 5,000 openings under the same key.
 */
import { unsafe } from "@noble/ciphers/aes.js";
import { GHASH } from "@noble/ciphers/_polyval.js";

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
  const etat = etatDe(cle);
  const nonce = crypto.getRandomValues(new Uint8Array(LONGUEUR_NONCE));
  const { compteur, masque } = debutMessage(etat, nonce);
  const chiffre = new Uint8Array(clair.length);
  unsafe.ctr32(etat.cleEtendue, false, compteur, alignes(clair), chiffre);
  const etiquette = etiquetteDe(etat, chiffre, masque);
  const scelle = new Uint8Array(SURCOUT_SCELLE + clair.length);
  scelle[0] = VERSION_SCELLE;
  scelle.set(nonce, 1);
  scelle.set(chiffre, 1 + LONGUEUR_NONCE);
  scelle.set(etiquette, 1 + LONGUEUR_NONCE + clair.length);
  return scelle;
}

/**
 * Opens what `sceller` made with the same key; anything else throws `ErreurDechiffrement`. The tag
 * is computed again and compared in constant time before any plaintext is made.
 */
export function ouvrir(cle: Uint8Array, scelle: Uint8Array): Uint8Array {
  if (!estOctets(scelle) || scelle.length < SURCOUT_SCELLE) {
    throw new ErreurDechiffrement("Données chiffrées illisibles : valeur tronquée.");
  }
  if (scelle[0] !== VERSION_SCELLE) {
    throw new ErreurDechiffrement(`Données chiffrées illisibles : format ${scelle[0]} inconnu.`);
  }
  let etat: EtatCle;
  try {
    etat = etatDe(cle);
  } catch {
    throw new ErreurDechiffrement();
  }
  const finChiffre = scelle.length - LONGUEUR_ETIQUETTE;
  // A copy of the ciphertext, aligned for the 32-bit views of AES and GHASH; it is decrypted in place.
  const donnees = scelle.slice(1 + LONGUEUR_NONCE, finChiffre);
  const { compteur, masque } = debutMessage(etat, scelle.subarray(1, 1 + LONGUEUR_NONCE));
  const attendue = etiquetteDe(etat, donnees, masque);
  let difference = 0;
  for (let i = 0; i < LONGUEUR_ETIQUETTE; i++) difference |= attendue[i] ^ scelle[finChiffre + i];
  attendue.fill(0);
  if (difference !== 0) throw new ErreurDechiffrement();
  return unsafe.ctr32(etat.cleEtendue, false, compteur, donnees, donnees);
}

/** GHASH under one H whose table is built once; the running value goes back to zero for each message. */
class GhashReutilisable extends GHASH {
  recommencer(): this {
    this.s0 = this.s1 = this.s2 = this.s3 = 0;
    this.finished = false;
    return this;
  }
}

/** What GCM derives from a key alone. */
interface EtatCle {
  readonly cle: Uint8Array;
  readonly cleEtendue: Uint32Array;
  readonly ghash: GhashReutilisable;
}

/** Two keys kept: a change of key (the owner's data being sealed again under a new one) alternates two. */
const ETATS_MAX = 2;
/** Most recently used first. */
const etats: EtatCle[] = [];
/** A message length large enough that GHASH builds its widest (fastest) table, 8-bit windows. */
const LONGUEUR_TABLE_LARGE = 1 << 17;

function memesOctets(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i++) difference |= a[i] ^ b[i];
  return difference === 0;
}

function etatDe(cle: Uint8Array): EtatCle {
  for (let i = 0; i < etats.length; i++) {
    const etat = etats[i];
    if (!memesOctets(etat.cle, cle)) continue;
    if (i > 0) etats.unshift(...etats.splice(i, 1));
    return etat;
  }
  const cleEtendue = unsafe.expandKeyLE(cle);
  const h = unsafe.ctr32(cleEtendue, false, new Uint8Array(16), new Uint8Array(16));
  const etat: EtatCle = { cle: new Uint8Array(cle), cleEtendue, ghash: new GhashReutilisable(h, LONGUEUR_TABLE_LARGE) };
  h.fill(0);
  etats.unshift(etat);
  while (etats.length > ETATS_MAX) effacer(etats.pop()!);
  return etat;
}

function effacer(etat: EtatCle): void {
  etat.cle.fill(0);
  etat.cleEtendue.fill(0);
  etat.ghash.destroy();
}

/** Wipes what was derived from the keys used so far (the key is forgotten). */
export function oublierEtatsCles(): void {
  for (const etat of etats.splice(0)) effacer(etat);
}

/**
 * J0 = nonce ‖ 1 for a 96-bit nonce: the tag's mask is AES(J0), and the counter comes back
 * advanced to J0 + 1, where the ciphertext's keystream starts.
 */
function debutMessage(etat: EtatCle, nonce: Uint8Array): { compteur: Uint8Array; masque: Uint8Array } {
  const compteur = new Uint8Array(16);
  compteur.set(nonce);
  compteur[15] = 1;
  const masque = unsafe.ctr32(etat.cleEtendue, false, compteur, new Uint8Array(16));
  return { compteur, masque };
}

/** GHASH of the ciphertext (no associated data) and of the lengths block, masked: the tag. */
function etiquetteDe(etat: EtatCle, chiffre: Uint8Array, masque: Uint8Array): Uint8Array {
  const longueurs = new Uint8Array(16);
  const bits = chiffre.length * 8;
  const vue = new DataView(longueurs.buffer);
  vue.setUint32(8, Math.floor(bits / 0x1_0000_0000));
  vue.setUint32(12, bits >>> 0);
  const etiquette = new Uint8Array(16);
  etat.ghash.recommencer().update(chiffre).update(longueurs);
  etat.ghash.digestInto(etiquette);
  for (let i = 0; i < 16; i++) etiquette[i] ^= masque[i];
  return etiquette;
}

/** The bytes themselves when they start on a 4-byte boundary, else a copy that does. */
function alignes(octets: Uint8Array): Uint8Array {
  return octets.byteOffset % 4 === 0 ? octets : octets.slice();
}

/**
 * A short name of a sealed value: its nonce and tag. Each sealing draws a new nonce, so the name stands
 * for one content; the tag ties it to the bytes that were authenticated.
 */
export function identiteScelle(scelle: Uint8Array): string {
  // One call with the 28 bytes: a flat string at once, which the cache's map hashes without first
  // joining 28 pieces (this runs for every row of every whole-table read).
  const s = scelle;
  const e = scelle.length - LONGUEUR_ETIQUETTE;
  return String.fromCharCode(
    s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12],
    s[e], s[e + 1], s[e + 2], s[e + 3], s[e + 4], s[e + 5], s[e + 6], s[e + 7],
    s[e + 8], s[e + 9], s[e + 10], s[e + 11], s[e + 12], s[e + 13], s[e + 14], s[e + 15],
  );
}
