/**
 * Random salts and identifiers from the platform's cryptographic generator.
 *
 * A collaborator's browser loads this front end over plain http from a local-network address,
 * where `crypto.randomUUID` does not exist: identifiers are then built from `getRandomValues`.
 */
import { bytesToHex } from "@noble/hashes/utils.js";

/** The subset of the platform's `crypto` object the helpers of this application rely on. */
export interface SourceCrypto {
  getRandomValues<T extends ArrayBufferView | null>(tableau: T): T;
  subtle?: SubtleCrypto;
  randomUUID?: () => string;
}

/** The page's `crypto` object, or null when it has none. */
export function cryptoPlateforme(): SourceCrypto | null {
  return (globalThis as { crypto?: SourceCrypto }).crypto ?? null;
}

function generateurPlateforme(): SourceCrypto {
  const source = cryptoPlateforme();
  if (!source || typeof source.getRandomValues !== "function") {
    throw new Error("Générateur aléatoire cryptographique indisponible.");
  }
  return source;
}

/** `octets` random bytes from the platform's cryptographic generator, as lower-case hexadecimal. */
export function selAleatoireHex(octets = 16, source: SourceCrypto = generateurPlateforme()): string {
  const tampon = new Uint8Array(octets);
  source.getRandomValues(tampon);
  return bytesToHex(tampon);
}

/** A random version-4 UUID in lower-case text. */
export function nouvelUuid(source: SourceCrypto = generateurPlateforme()): string {
  if (typeof source.randomUUID === "function") return source.randomUUID().toLowerCase();
  const octets = new Uint8Array(16);
  source.getRandomValues(octets);
  octets[6] = (octets[6] & 0x0f) | 0x40;
  octets[8] = (octets[8] & 0x3f) | 0x80;
  const hex = bytesToHex(octets);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
