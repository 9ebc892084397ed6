/**
 * The key of the host's collaboration state file, derived from the data key: the host encrypts that
 * file with it, so the state is unreadable without the data key, and no second secret has to be kept.
 */
import { hkdf } from "@noble/hashes/hkdf.js";
import { sha256 } from "@noble/hashes/sha2.js";

export const INFO_CLE_ETAT_WIFI = "okavix-etat-wifi-v1";
export const LONGUEUR_CLE_ETAT_WIFI = 32;

/** HKDF-SHA-256 of the data key, no salt, info "okavix-etat-wifi-v1", 32 bytes. */
export function deriverCleEtatWifi(cleDonnees: Uint8Array): Uint8Array {
  return hkdf(sha256, cleDonnees, undefined, new TextEncoder().encode(INFO_CLE_ETAT_WIFI), LONGUEUR_CLE_ETAT_WIFI);
}
