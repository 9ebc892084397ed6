/**
 * Cryptographic primitives shared by accounts, collaborators and records.
 *
 * Web Crypto (`crypto.subtle`, `crypto.randomUUID`) exists only in secure contexts. A collaborator's
 * browser loads this front end over plain http from a local-network address, so every helper here
 * falls back to a pure implementation (@noble/hashes PBKDF2, `crypto.getRandomValues`) that gives
 * byte-for-byte the same results.
 */
import { pbkdf2Async } from "@noble/hashes/pbkdf2.js";
import { sha256 } from "@noble/hashes/sha2.js";

/** Fixed cost of every PIN or password check and of every account creation. */
export const ITERATIONS_SECRET = 600_000;

/** The subset of the platform's `crypto` object these helpers rely on. */
export interface SourceCrypto {
  getRandomValues<T extends ArrayBufferView | null>(tableau: T): T;
  subtle?: SubtleCrypto;
  randomUUID?: () => string;
}

function sourcePlateforme(): SourceCrypto {
  const source = (globalThis as { crypto?: SourceCrypto }).crypto;
  if (!source || typeof source.getRandomValues !== "function") {
    throw new Error("Générateur aléatoire cryptographique indisponible.");
  }
  return source;
}

export function octetsVersHex(octets: Uint8Array): string {
  let hex = "";
  for (const octet of octets) hex += octet.toString(16).padStart(2, "0");
  return hex;
}

/** Reads the text two characters at a time; anything that is not hexadecimal is refused. */
export function hexVersOctets(hex: string): Uint8Array<ArrayBuffer> {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) {
    throw new Error("Sel hexadécimal invalide.");
  }
  const octets = new Uint8Array(hex.length / 2);
  for (let i = 0; i < octets.length; i += 1) octets[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return octets;
}

/** `octets` random bytes from the platform's cryptographic generator, as lower-case hexadecimal. */
export function selAleatoireHex(octets = 16, source: SourceCrypto = sourcePlateforme()): string {
  const tampon = new Uint8Array(octets);
  source.getRandomValues(tampon);
  return octetsVersHex(tampon);
}

/** A random version-4 UUID in lower-case text. */
export function nouvelUuid(source: SourceCrypto = sourcePlateforme()): string {
  if (typeof source.randomUUID === "function") return source.randomUUID().toLowerCase();
  const octets = new Uint8Array(16);
  source.getRandomValues(octets);
  octets[6] = (octets[6] & 0x0f) | 0x40;
  octets[8] = (octets[8] & 0x3f) | 0x80;
  const hex = octetsVersHex(octets);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

function subtileDisponible(source: SourceCrypto | undefined): SubtleCrypto | undefined {
  const subtle = source?.subtle;
  return subtle && typeof subtle.importKey === "function" && typeof subtle.deriveBits === "function" ? subtle : undefined;
}

async function deriverParWebCrypto(subtle: SubtleCrypto, secret: Uint8Array<ArrayBuffer>, sel: Uint8Array<ArrayBuffer>, iterations: number) {
  const cle = await subtle.importKey("raw", secret, "PBKDF2", false, ["deriveBits"]);
  const bits = await subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt: sel, iterations }, cle, 256);
  return new Uint8Array(bits);
}

function deriverParSecours(secret: Uint8Array, sel: Uint8Array, iterations: number) {
  // The async variant yields to the event loop regularly, so busy texts keep painting.
  return pbkdf2Async(sha256, secret, sel, { c: iterations, dkLen: 32, asyncTick: 16 });
}

/**
 * PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes with the salt decoded from hexadecimal:
 * 256 bits written as 64 lower-case hexadecimal characters.
 * `source` is the platform's crypto object by default; pass `null` to force the fallback.
 */
export async function deriverSecretHex(
  secret: string,
  selHex: string,
  iterations = ITERATIONS_SECRET,
  source: SourceCrypto | null = (globalThis as { crypto?: SourceCrypto }).crypto ?? null,
): Promise<string> {
  const octetsSecret = new TextEncoder().encode(secret);
  const sel = hexVersOctets(selHex);
  const subtle = subtileDisponible(source ?? undefined);
  const resultat = subtle
    ? await deriverParWebCrypto(subtle, octetsSecret, sel, iterations)
    : await deriverParSecours(octetsSecret, sel, iterations);
  return octetsVersHex(resultat);
}

/** Which implementation `deriverSecretHex` uses on this page (shown by benchmarks). */
export function moteurDerivation(source: SourceCrypto | null = (globalThis as { crypto?: SourceCrypto }).crypto ?? null): "webcrypto" | "secours" {
  return subtileDisponible(source ?? undefined) ? "webcrypto" : "secours";
}
