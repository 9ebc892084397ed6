/**
 * The credential digest of PINs and passwords: PBKDF2-HMAC-SHA-256 through Web Crypto, or
 * through @noble/hashes where Web Crypto's `subtle` is missing (plain-http pages of a
 * collaborator's browser), with byte-for-byte the same result.
 */
import { pbkdf2Async } from "@noble/hashes/pbkdf2.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex } from "@noble/hashes/utils.js";
import { cryptoPlateforme, type SourceCrypto } from "../commun/aleatoire.ts";

/** Fixed cost of every PIN or password check and of every account creation. */
export const ITERATIONS_SECRET = 600_000;

/** Reads the text two characters at a time; anything that is not hexadecimal is refused. */
export function hexVersOctets(hex: string): Uint8Array<ArrayBuffer> {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) {
    throw new Error("Sel hexadécimal invalide.");
  }
  const octets = new Uint8Array(hex.length / 2);
  for (let i = 0; i < octets.length; i += 1) octets[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return octets;
}

function subtileDisponible(source: SourceCrypto | null): SubtleCrypto | undefined {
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
  source: SourceCrypto | null = cryptoPlateforme(),
): Promise<string> {
  const octetsSecret = new TextEncoder().encode(secret);
  const sel = hexVersOctets(selHex);
  const subtle = subtileDisponible(source);
  const resultat = subtle
    ? await deriverParWebCrypto(subtle, octetsSecret, sel, iterations)
    : await deriverParSecours(octetsSecret, sel, iterations);
  return bytesToHex(resultat);
}

/** Which implementation `deriverSecretHex` uses on this page (shown by benchmarks). */
export function moteurDerivation(source: SourceCrypto | null = cryptoPlateforme()): "webcrypto" | "secours" {
  return subtileDisponible(source) ? "webcrypto" : "secours";
}
