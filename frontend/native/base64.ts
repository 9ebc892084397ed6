// Binary content crosses the bridge as standard base64 with padding.

const ALPHABET = new TextEncoder().encode("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
const EGAL = 61;

interface OctetsBase64 {
  toBase64?(): string;
}

/**
 * Standard base64 with padding. The engine's own encoder when it has one; otherwise the base64
 * characters are written into a byte buffer read back as text at once, without building a binary
 * string of the full size first (tens of megabytes for a backup).
 */
export function octetsEnBase64(octets: Uint8Array): string {
  const natif = (octets as OctetsBase64).toBase64;
  if (typeof natif === "function") return natif.call(octets);
  const sortie = new Uint8Array(Math.ceil(octets.length / 3) * 4);
  const entiers = octets.length - (octets.length % 3);
  let o = 0;
  for (let i = 0; i < entiers; i += 3) {
    const groupe = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
    sortie[o++] = ALPHABET[groupe >> 18];
    sortie[o++] = ALPHABET[(groupe >> 12) & 63];
    sortie[o++] = ALPHABET[(groupe >> 6) & 63];
    sortie[o++] = ALPHABET[groupe & 63];
  }
  const reste = octets.length - entiers;
  if (reste > 0) {
    const groupe = (octets[entiers] << 16) | (reste === 2 ? octets[entiers + 1] << 8 : 0);
    sortie[o++] = ALPHABET[groupe >> 18];
    sortie[o++] = ALPHABET[(groupe >> 12) & 63];
    sortie[o++] = reste === 2 ? ALPHABET[(groupe >> 6) & 63] : EGAL;
    sortie[o++] = EGAL;
  }
  return new TextDecoder().decode(sortie);
}

export function base64EnOctets(base64: string): Uint8Array {
  const binaire = atob(base64);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
