import { describe, expect, it, vi } from "vitest";
import { webcrypto } from "node:crypto";
import { selAleatoireHex, type SourceCrypto } from "../commun/aleatoire.ts";
import { deriverSecretHex, hexVersOctets, moteurDerivation } from "./derivation.ts";

const webCrypto = webcrypto as unknown as SourceCrypto;
/** What a page served over plain http offers: random bytes, but no `subtle` and no `randomUUID`. */
const contexteNonSecurise: SourceCrypto = { getRandomValues: (t) => webcrypto.getRandomValues(t as never) as never };

const SEL_SALT = "73616c74"; // "salt"

describe("deriverSecretHex", () => {
  // Published PBKDF2-HMAC-SHA-256 vectors ("password" / "salt", 32 bytes).
  it.each([
    [1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"],
    [4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"],
  ])("gives the reference digest for %i iterations on both paths", async (iterations, attendu) => {
    expect(await deriverSecretHex("password", SEL_SALT, iterations, webCrypto)).toBe(attendu);
    expect(await deriverSecretHex("password", SEL_SALT, iterations, contexteNonSecurise)).toBe(attendu);
    expect(await deriverSecretHex("password", SEL_SALT, iterations, null)).toBe(attendu);
  });

  it("agrees between Web Crypto and the fallback at the real cost, for a PIN and an accented password", async () => {
    const sel = "00ff10a0b1c2d3e4f5061728394a5b6c";
    for (const secret of ["042917", "Mot de passe élevé"]) {
      const viaWeb = await deriverSecretHex(secret, sel, undefined, webCrypto);
      const viaSecours = await deriverSecretHex(secret, sel, undefined, contexteNonSecurise);
      expect(viaWeb).toMatch(/^[0-9a-f]{64}$/);
      expect(viaSecours).toBe(viaWeb);
    }
  }, 60_000);

  it("uses Web Crypto when present and never the fallback then", async () => {
    const deriveBits = vi.fn(webcrypto.subtle.deriveBits.bind(webcrypto.subtle));
    const source = { ...contexteNonSecurise, subtle: { importKey: webcrypto.subtle.importKey.bind(webcrypto.subtle), deriveBits } } as unknown as SourceCrypto;
    expect(moteurDerivation(source)).toBe("webcrypto");
    expect(moteurDerivation(contexteNonSecurise)).toBe("secours");
    await deriverSecretHex("123456", SEL_SALT, 10, source);
    expect(deriveBits).toHaveBeenCalledTimes(1);
  });

  it("changes with the salt, so two accounts with the same PIN have different digests", async () => {
    const a = await deriverSecretHex("111111", selAleatoireHex(16, webCrypto), 1000, webCrypto);
    const b = await deriverSecretHex("111111", selAleatoireHex(16, webCrypto), 1000, webCrypto);
    expect(a).not.toBe(b);
  });

  it.each(["abc", "zz00", "12 4"])("refuses the malformed salt %j instead of deriving from garbage", async (sel) => {
    await expect(deriverSecretHex("123456", sel, 1, webCrypto)).rejects.toThrow("Sel hexadécimal invalide.");
  });
});

describe("hexVersOctets", () => {
  it("reads upper and lower case pairs", () => {
    expect(Array.from(hexVersOctets("00Ff7a"))).toEqual([0, 255, 122]);
  });
});
