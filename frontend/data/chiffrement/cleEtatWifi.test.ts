import { describe, expect, it } from "vitest";
import { INFO_CLE_ETAT_WIFI, deriverCleEtatWifi } from "./cleEtatWifi.ts";

async function hkdfWebCrypto(cle: Uint8Array<ArrayBuffer>, info: string): Promise<Uint8Array> {
  const base = await crypto.subtle.importKey("raw", cle, "HKDF", false, ["deriveBits"]);
  const bits = await crypto.subtle.deriveBits(
    { name: "HKDF", hash: "SHA-256", salt: new Uint8Array(0), info: new TextEncoder().encode(info) },
    base,
    256,
  );
  return new Uint8Array(bits);
}

describe("the key of the host's state file", () => {
  it.each([
    ["a key of zeros", new Uint8Array(32)],
    ["a key of counting bytes", Uint8Array.from({ length: 32 }, (_, i) => i)],
  ])("is HKDF-SHA-256 without salt and with the state file's info, as Web Crypto computes it, for %s", async (_, cle) => {
    const derivee = deriverCleEtatWifi(cle);
    expect(derivee).toHaveLength(32);
    expect(derivee).toEqual(await hkdfWebCrypto(cle, INFO_CLE_ETAT_WIFI));
    expect(derivee).not.toEqual(await hkdfWebCrypto(cle, "okavix-etat-wifi-v2"));
  });

  it("differs from the data key and between data keys", () => {
    const a = Uint8Array.from({ length: 32 }, (_, i) => i);
    const b = Uint8Array.from({ length: 32 }, (_, i) => i + 1);
    expect(deriverCleEtatWifi(a)).not.toEqual(a);
    expect(deriverCleEtatWifi(a)).not.toEqual(deriverCleEtatWifi(b));
  });
});
