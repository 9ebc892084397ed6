import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, utf8ToBytes } from "@noble/hashes/utils.js";

/**
 * Lower-case hexadecimal SHA-256 of the text's UTF-8 bytes. Synchronous on purpose: it runs
 * inside database transactions, which an awaited Web Crypto digest would let close.
 */
export function empreinteSha256Hex(texte: string): string {
  return bytesToHex(sha256(utf8ToBytes(texte)));
}
