/**
 * The credential digest where Web Crypto's `subtle` is missing (a colleague's browser on plain
 * http): the WebAssembly loop, or @noble/hashes where WebAssembly cannot run. Loaded on demand,
 * so the owner's window, which always has Web Crypto, never downloads it.
 */
import { pbkdf2Async } from "@noble/hashes/pbkdf2.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { pbkdf2WebAssembly, type SourceWebAssembly } from "./pbkdf2WebAssembly.ts";

export type MoteurSansWebCrypto = "webassembly" | "script";

function deriverParScript(secret: Uint8Array, sel: Uint8Array, iterations: number) {
  // The async variant yields to the event loop regularly, so busy texts keep painting.
  return pbkdf2Async(sha256, secret, sel, { c: iterations, dkLen: 32, asyncTick: 16 });
}

/** PBKDF2-HMAC-SHA-256, 32 bytes, with the implementation that computed it. */
export async function deriverSansWebCrypto(
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  webAssembly: SourceWebAssembly | null,
): Promise<{ octets: Uint8Array; moteur: MoteurSansWebCrypto }> {
  if (webAssembly) {
    try {
      const deriver = await pbkdf2WebAssembly(webAssembly);
      return { octets: await deriver(secret, sel, iterations), moteur: "webassembly" };
    } catch {
      // Compilation refused by the page's policy: the script path gives the same digest, more slowly.
    }
  }
  return { octets: await deriverParScript(secret, sel, iterations), moteur: "script" };
}
