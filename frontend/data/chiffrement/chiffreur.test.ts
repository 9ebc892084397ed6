import { describe, expect, it } from "vitest";
import { ErreurDechiffrement, LONGUEUR_NONCE, SURCOUT_SCELLE, VERSION_SCELLE, identiteScelle, oublierEtatsCles, ouvrir, sceller } from "./chiffreur.ts";

const cle = new Uint8Array(Array.from({ length: 32 }, (_, i) => i * 7 + 1));
const autreCle = Uint8Array.from({ length: 32 }, (_, i) => 255 - i);
const texte = (t: string) => new TextEncoder().encode(t);
const hex = (h: string) => Uint8Array.from(Buffer.from(h, "hex"));
const versHex = (o: Uint8Array) => Buffer.from(o).toString("hex");

describe("sealing and opening", () => {
  it.each([
    ["empty", new Uint8Array(0)],
    ["one byte", Uint8Array.of(42)],
    ["a record of accented text", texte(JSON.stringify({ nom: "Zérbinette Ouédraogo-Kaboré", motif: "Litige foncier — « Poto-Poto »" }))],
    ["100 KB", Uint8Array.from({ length: 100_000 }, (_, i) => (i * 31) & 0xff)],
  ])("gives back %s exactly, behind the version byte, a nonce and a tag", (_, clair) => {
    const scelle = sceller(cle, clair);
    expect(scelle.length).toBe(clair.length + SURCOUT_SCELLE);
    expect(scelle[0]).toBe(VERSION_SCELLE);
    expect(Buffer.from(ouvrir(cle, scelle)).equals(Buffer.from(clair))).toBe(true);
  });

  it("names a sealed value by its nonce and its tag, byte for byte", () => {
    const scelle = sceller(cle, texte("contenu nommé"));
    expect(identiteScelle(scelle)).toBe(String.fromCharCode(...scelle.subarray(1, 1 + LONGUEUR_NONCE), ...scelle.subarray(scelle.length - 16)));
  });

  it("draws a fresh nonce for every sealing, so the same content never gives the same bytes", () => {
    const scelles = Array.from({ length: 20 }, () => sceller(cle, texte("même contenu")));
    expect(new Set(scelles.map((s) => Buffer.from(s.subarray(1, 1 + LONGUEUR_NONCE)).toString("hex"))).size).toBe(20);
    expect(new Set(scelles.map(identiteScelle)).size).toBe(20);
  });

  it("writes standard AES-GCM that Web Crypto opens with the nonce and the key", async () => {
    const clair = texte("Dossier d'accueil de Zérbinette Ouédraogo-Kaboré");
    const scelle = sceller(cle, clair);
    const cleWeb = await crypto.subtle.importKey("raw", cle, "AES-GCM", false, ["decrypt", "encrypt"]);
    const ouvert = await crypto.subtle.decrypt({ name: "AES-GCM", iv: scelle.slice(1, 13) }, cleWeb, scelle.slice(13));
    expect([...new Uint8Array(ouvert)]).toEqual([...clair]);
    // And the other way: what Web Crypto seals, laid out the same way, opens here.
    const nonce = Uint8Array.from({ length: 12 }, (_, i) => i);
    const chiffreWeb = new Uint8Array(await crypto.subtle.encrypt({ name: "AES-GCM", iv: nonce }, cleWeb, clair));
    expect([...ouvrir(cle, Uint8Array.from([VERSION_SCELLE, ...nonce, ...chiffreWeb]))]).toEqual([...clair]);
  });
});

describe("values that do not open", () => {
  const scelle = sceller(cle, texte("contenu confidentiel"));
  const altere = (position: number) => {
    const copie = scelle.slice();
    copie[position] ^= 0x01;
    return copie;
  };
  it.each([
    ["another key", autreCle, scelle],
    ["an unknown format byte", cle, altere(0)],
    ["a changed nonce", cle, altere(5)],
    ["a changed ciphertext byte", cle, altere(1 + LONGUEUR_NONCE + 2)],
    ["a changed tag", cle, altere(scelle.length - 1)],
    ["a truncated value", cle, scelle.subarray(0, SURCOUT_SCELLE - 1)],
    ["a value cut before its tag ends", cle, scelle.subarray(0, scelle.length - 3)],
  ])("throw a clear error with %s", (_, cleUtilisee, valeur) => {
    expect(() => ouvrir(cleUtilisee, valeur)).toThrow(ErreurDechiffrement);
    expect(() => ouvrir(cleUtilisee, valeur)).toThrow(/Données chiffrées illisibles/);
  });
});

// McGrew and Viega's GCM test cases 13 to 15 (AES-256, no associated data), laid out as a sealed value.
describe("published AES-256-GCM vectors", () => {
  const cleNulle = "00".repeat(32);
  const cleCas15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
  const clairCas15 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
  const chiffreCas15 =
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";
  it.each([
    ["13", cleNulle, "00".repeat(12), "", "", "530f8afbc74536b9a963b4f1c4cb738b"],
    ["14", cleNulle, "00".repeat(12), "00".repeat(16), "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"],
    ["15", cleCas15, "cafebabefacedbaddecaf888", clairCas15, chiffreCas15, "b094dac5d93471bdec1a502270e3cc6c"],
  ])("test case %s opens to its plaintext, and not once its tag is changed", (_, k, nonce, clair, chiffre, etiquette) => {
    const scelle = Uint8Array.from([VERSION_SCELLE, ...hex(nonce), ...hex(chiffre), ...hex(etiquette)]);
    expect(versHex(ouvrir(hex(k), scelle))).toBe(clair);
    const altere = scelle.slice();
    altere[altere.length - 16] ^= 0x80;
    expect(() => ouvrir(hex(k), altere)).toThrow(ErreurDechiffrement);
  });
});

// What is derived from a key is kept between calls: it must never leak from one key to another,
// nor from one value to the next under the same key.
describe("many values under several keys", () => {
  const cles = [cle, autreCle, Uint8Array.from({ length: 32 }, (_, i) => (i * 13) ^ 0x5a)];
  // Lengths around the 16-byte block: empty, partial, whole, and several blocks with a tail.
  const longueurs = [0, 1, 15, 16, 17, 31, 32, 33, 700];
  const clairDe = (k: number, n: number) => Uint8Array.from({ length: longueurs[n % longueurs.length] }, (_, i) => (i + 3 * n + 101 * k) & 0xff);

  it("opens each value under its own key only, through key changes and after the keys are forgotten", () => {
    // Sealed key after key, then opened in another order, so each key's state is left and taken up again.
    const scelles = cles.map((k, ik) => Array.from({ length: 40 }, (_, n) => sceller(k, clairDe(ik, n))));
    for (const ordre of [[2, 0, 1], [0, 0, 2]]) {
      for (const ik of ordre) {
        scelles[ik].forEach((s, n) => expect(versHex(ouvrir(cles[ik], s))).toBe(versHex(clairDe(ik, n))));
      }
      oublierEtatsCles();
    }
    for (const [ik, k] of cles.entries()) {
      for (const [autre, liste] of scelles.entries()) {
        if (autre === ik) continue;
        for (const s of liste.slice(0, 10)) expect(() => ouvrir(k, s)).toThrow(ErreurDechiffrement);
      }
    }
  });

  it("agrees with Web Crypto on every length, key after key", async () => {
    for (const [ik, k] of cles.entries()) {
      const cleWeb = await crypto.subtle.importKey("raw", k, "AES-GCM", false, ["decrypt"]);
      for (let n = 0; n < longueurs.length; n++) {
        const scelle = sceller(k, clairDe(ik, n));
        const ouvert = await crypto.subtle.decrypt({ name: "AES-GCM", iv: scelle.slice(1, 13) }, cleWeb, scelle.slice(13));
        expect(versHex(new Uint8Array(ouvert))).toBe(versHex(clairDe(ik, n)));
      }
    }
  });

  it("refuses any single changed byte of a value sealed after many others, then still opens the next one", () => {
    for (let n = 0; n < 50; n++) ouvrir(cle, sceller(cle, clairDe(0, n)));
    const scelle = sceller(cle, texte("Observations : convocation amiable des héritiers"));
    for (let position = 0; position < scelle.length; position++) {
      const altere = scelle.slice();
      altere[position] ^= 0x01;
      expect(() => ouvrir(cle, altere), `byte ${position}`).toThrow(ErreurDechiffrement);
    }
    expect(new TextDecoder().decode(ouvrir(cle, scelle))).toBe("Observations : convocation amiable des héritiers");
  });

  it("seals bytes that do not start on a word boundary", () => {
    const tampon = texte("__Dossier DOS-2026-0042");
    const clair = tampon.subarray(2);
    expect(new TextDecoder().decode(ouvrir(cle, sceller(cle, clair)))).toBe("Dossier DOS-2026-0042");
  });
});
