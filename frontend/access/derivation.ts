/**
 * The credential digest of PINs and passwords: PBKDF2-HMAC-SHA-256 through Web Crypto; where
 * Web Crypto's `subtle` is missing (plain-http pages of a collaborator's browser), through a
 * WebAssembly loop, and through @noble/hashes where WebAssembly cannot run. Byte-for-byte the
 * same result on every path.
 */
import { bytesToHex } from "@noble/hashes/utils.js";
import { cryptoPlateforme, type SourceCrypto } from "../commun/aleatoire.ts";
import type { MoteurSansWebCrypto } from "./derivationSansWebCrypto.ts";
import type { SourceWebAssembly } from "./pbkdf2WebAssembly.ts";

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

/** The implementation that produced a digest: shown by benchmarks, checked by tests. */
export type MoteurDerivation = "webcrypto" | MoteurSansWebCrypto;

/** The page's WebAssembly namespace, or null when this engine has none. */
export function webAssemblyPlateforme(): SourceWebAssembly | null {
  return (globalThis as { WebAssembly?: SourceWebAssembly }).WebAssembly ?? null;
}

/**
 * PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes with the salt decoded from hexadecimal:
 * 256 bits as 64 lower-case hexadecimal characters, with the implementation that computed it.
 * `source` is the platform's crypto object by default (`null` forces the paths without Web
 * Crypto), `webAssembly` the platform's WebAssembly namespace (`null`: the script path only).
 */
export async function deriverSecret(
  secret: string,
  selHex: string,
  iterations = ITERATIONS_SECRET,
  source: SourceCrypto | null = cryptoPlateforme(),
  webAssembly: SourceWebAssembly | null = webAssemblyPlateforme(),
): Promise<{ hex: string; moteur: MoteurDerivation }> {
  const octetsSecret = new TextEncoder().encode(secret);
  const sel = hexVersOctets(selHex);
  const subtle = subtileDisponible(source);
  if (subtle) return { hex: bytesToHex(await deriverParWebCrypto(subtle, octetsSecret, sel, iterations)), moteur: "webcrypto" };
  // Loaded on demand: the owner's window always has Web Crypto and never downloads the rest.
  const { deriverSansWebCrypto } = await import("./derivationSansWebCrypto.ts");
  const { octets, moteur } = await deriverSansWebCrypto(octetsSecret, sel, iterations, webAssembly);
  return { hex: bytesToHex(octets), moteur };
}

/** The credential digest as stored and compared: see `deriverSecret`. */
export async function deriverSecretHex(
  secret: string,
  selHex: string,
  iterations = ITERATIONS_SECRET,
  source: SourceCrypto | null = cryptoPlateforme(),
  webAssembly: SourceWebAssembly | null = webAssemblyPlateforme(),
): Promise<string> {
  return (await deriverSecret(secret, selHex, iterations, source, webAssembly)).hex;
}
