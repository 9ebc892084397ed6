import { describe, expect, it } from "vitest";
import { ErreurDechiffrement, LONGUEUR_NONCE, SURCOUT_SCELLE, VERSION_SCELLE, identiteScelle, ouvrir, sceller } from "./chiffreur.ts";

const cle = new Uint8Array(Array.from({ length: 32 }, (_, i) => i * 7 + 1));
const autreCle = Uint8Array.from({ length: 32 }, (_, i) => 255 - i);
const texte = (t: string) => new TextEncoder().encode(t);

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
