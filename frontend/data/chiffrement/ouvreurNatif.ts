/**
 * Opens sealed values through the browser's own AES-GCM (Web Crypto), which checks each tag before it
 * gives any plaintext. Asynchronous, so only for work outside database transactions.
 */
import { ErreurDechiffrement, LONGUEUR_NONCE, SURCOUT_SCELLE, VERSION_SCELLE } from "./chiffreur.ts";

/** Opens one sealed value; throws `ErreurDechiffrement` for a layout it does not know, and Web Crypto's error for a bad tag. */
export type OuvrirScelle = (scelle: Uint8Array) => Promise<Uint8Array>;

export async function ouvreurNatif(subtle: SubtleCrypto, cle: Uint8Array): Promise<OuvrirScelle> {
  const cleWeb = await subtle.importKey("raw", new Uint8Array(cle), "AES-GCM", false, ["decrypt"]);
  return async (scelle) => {
    // The same layout checks as the page's cipher makes.
    if (scelle.length < SURCOUT_SCELLE || scelle[0] !== VERSION_SCELLE) throw new ErreurDechiffrement();
    const iv = scelle.slice(1, 1 + LONGUEUR_NONCE);
    return new Uint8Array(await subtle.decrypt({ name: "AES-GCM", iv, tagLength: 128 }, cleWeb, scelle.slice(1 + LONGUEUR_NONCE)));
  };
}
