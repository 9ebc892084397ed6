import { describe, expect, it, vi } from "vitest";
import { webcrypto } from "node:crypto";
import { nouvelUuid, selAleatoireHex, type SourceCrypto } from "./aleatoire.ts";

const webCrypto = webcrypto as unknown as SourceCrypto;
/** What a page served over plain http offers: random bytes, but no `subtle` and no `randomUUID`. */
const contexteNonSecurise: SourceCrypto = { getRandomValues: (t) => webcrypto.getRandomValues(t as never) as never };

describe("random helpers", () => {
  it("writes salts as lower-case hexadecimal of the requested length", () => {
    for (const source of [webCrypto, contexteNonSecurise]) {
      expect(selAleatoireHex(16, source)).toMatch(/^[0-9a-f]{32}$/);
      expect(selAleatoireHex(4, source)).toMatch(/^[0-9a-f]{8}$/);
    }
  });

  it("builds version-4 UUIDs with or without randomUUID", () => {
    const format = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
    const vus = new Set<string>();
    for (let i = 0; i < 200; i += 1) {
      const uuid = nouvelUuid(contexteNonSecurise);
      expect(uuid).toMatch(format);
      vus.add(uuid);
    }
    expect(vus.size).toBe(200);
    expect(nouvelUuid(webCrypto)).toMatch(format);
  });

  it("fails loudly when the platform has no cryptographic generator", () => {
    vi.stubGlobal("crypto", undefined);
    try {
      expect(() => selAleatoireHex()).toThrow("Générateur aléatoire cryptographique indisponible.");
      expect(() => nouvelUuid()).toThrow();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
