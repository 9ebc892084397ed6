import { describe, expect, it, vi } from "vitest";
import { webcrypto } from "node:crypto";
import { selAleatoireHex, type SourceCrypto } from "../commun/aleatoire.ts";
import { deriverSecret, deriverSecretHex, hexVersOctets, type MoteurDerivation } from "./derivation.ts";
import type { SourceWebAssembly } from "./pbkdf2WebAssembly.ts";

const webCrypto = webcrypto as unknown as SourceCrypto;
/** What a page served over plain http offers: random bytes, but no `subtle` and no `randomUUID`. */
const contexteNonSecurise: SourceCrypto = { getRandomValues: (t) => webcrypto.getRandomValues(t as never) as never };
/** A page whose policy refuses to compile WebAssembly. */
const webAssemblyRefuse: SourceWebAssembly = {
  compile: () => Promise.reject(new WebAssembly.CompileError("Refused to compile WebAssembly module")),
  instantiate: () => Promise.reject(new Error("unreachable")),
};

const SEL_SALT = "73616c74"; // "salt"
const hex = (texte: string) => Buffer.from(texte, "utf8").toString("hex");

/** Each way of computing the digest, as `deriverSecret` chooses it from what the page offers. */
const CHEMINS: [string, MoteurDerivation, SourceCrypto | null, SourceWebAssembly | null][] = [
  ["a secure page", "webcrypto", webCrypto, WebAssembly],
  ["a plain-http page", "webassembly", contexteNonSecurise, WebAssembly],
  ["a page without crypto object", "webassembly", null, WebAssembly],
  ["an engine without WebAssembly", "script", contexteNonSecurise, null],
  ["a policy refusing WebAssembly", "script", contexteNonSecurise, webAssemblyRefuse],
];

async function parWebCrypto(secret: string, selHex: string, iterations: number): Promise<string> {
  const cle = await webcrypto.subtle.importKey("raw", new TextEncoder().encode(secret), "PBKDF2", false, ["deriveBits"]);
  const bits = await webcrypto.subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt: hexVersOctets(selHex), iterations }, cle, 256);
  return Buffer.from(bits).toString("hex");
}

describe("deriverSecret", () => {
  // Published PBKDF2-HMAC-SHA-256 vectors (first 32 bytes).
  const VECTEURS: [string, string, number, string][] = [
    ["password", SEL_SALT, 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"],
    ["password", SEL_SALT, 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"],
    ["password", SEL_SALT, 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"],
    [
      "passwordPASSWORDpassword",
      hex("saltSALTsaltSALTsaltSALTsaltSALTsalt"),
      4096,
      "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1",
    ],
  ];

  it.each(CHEMINS)("gives the published digests on %s, through %s", async (_page, moteur, source, webAssembly) => {
    for (const [secret, sel, iterations, attendu] of VECTEURS) {
      expect(await deriverSecret(secret, sel, iterations, source, webAssembly)).toEqual({ hex: attendu, moteur });
    }
  });

  // Keys around the 64-byte block (a longer key is hashed first), salts that push the first
  // block over one SHA-256 block, an empty salt, non-ASCII text.
  const CAS: [string, string, number][] = [
    ["042917", "00ff10a0b1c2d3e4f5061728394a5b6c", 3],
    ["Mot de passe élevé", "00ff10a0b1c2d3e4f5061728394a5b6c", 1000],
    ["k".repeat(64), SEL_SALT, 10],
    ["k".repeat(65), SEL_SALT, 10],
    ["é".repeat(40), "ab".repeat(60), 7],
    ["123456", "", 5],
  ];

  it.each(CHEMINS)("agrees with Web Crypto on %s, through %s, for keys and salts of every length", async (_page, moteur, source, webAssembly) => {
    for (const [secret, sel, iterations] of CAS) {
      expect(await deriverSecret(secret, sel, iterations, source, webAssembly)).toEqual({
        hex: await parWebCrypto(secret, sel, iterations),
        moteur,
      });
    }
  });

  it("agrees between every path at the real cost, for a PIN", async () => {
    const sel = selAleatoireHex(16, webCrypto);
    const attendu = await parWebCrypto("042917", sel, 600_000);
    for (const [, moteur, source, webAssembly] of [CHEMINS[1], CHEMINS[3]]) {
      expect(await deriverSecret("042917", sel, undefined, source, webAssembly)).toEqual({ hex: attendu, moteur });
    }
  }, 120_000);

  it("keeps two WebAssembly derivations running at once apart", async () => {
    const [a, b] = await Promise.all([
      deriverSecretHex("111111", SEL_SALT, 50_000, null, WebAssembly),
      deriverSecretHex("222222", SEL_SALT, 50_000, null, WebAssembly),
    ]);
    expect([a, b]).toEqual([await parWebCrypto("111111", SEL_SALT, 50_000), await parWebCrypto("222222", SEL_SALT, 50_000)]);
  });

  it("finds the page's own WebAssembly, and does without when the engine has none", async () => {
    expect((await deriverSecret("123456", SEL_SALT, 3, contexteNonSecurise)).moteur).toBe("webassembly");
    vi.stubGlobal("WebAssembly", undefined);
    try {
      expect(await deriverSecret("123456", SEL_SALT, 3, contexteNonSecurise)).toEqual({
        hex: await parWebCrypto("123456", SEL_SALT, 3),
        moteur: "script",
      });
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("uses Web Crypto when present and never compiles WebAssembly then", async () => {
    const deriveBits = vi.fn(webcrypto.subtle.deriveBits.bind(webcrypto.subtle));
    const source = { ...contexteNonSecurise, subtle: { importKey: webcrypto.subtle.importKey.bind(webcrypto.subtle), deriveBits } } as unknown as SourceCrypto;
    const compile = vi.fn(WebAssembly.compile);
    await deriverSecretHex("123456", SEL_SALT, 10, source, { compile, instantiate: WebAssembly.instantiate });
    expect(deriveBits).toHaveBeenCalledTimes(1);
    expect(compile).not.toHaveBeenCalled();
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
