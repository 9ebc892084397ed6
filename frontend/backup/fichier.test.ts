import { describe, expect, it } from "vitest";
import { base64EnOctets } from "../native/base64.ts";
import { chiffrerSauvegarde, dechiffrerSauvegarde, type EnveloppeSauvegarde } from "./chiffrement.ts";
import {
  contenuBase64Sauvegarde,
  lireTexteSauvegarde,
  morceauxFichierSauvegarde,
  nomFichierSauvegarde,
  octetsFichierSauvegarde,
  texteEnveloppe,
} from "./fichier.ts";

describe("backup file", () => {
  it.each([
    [1796160789088, undefined, "jvp-sauvegarde-1796160789088.okavix.json"],
    [0, "ABC", "abc-sauvegarde-0.okavix.json"],
  ])("names the file of instant %i with prefix %s: %s", (ms, prefixe, nom) => {
    expect(nomFichierSauvegarde(ms, prefixe)).toBe(nom);
  });

  const base = { version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations: 600000 } as const;

  it.each([
    ["every byte value", { ...base, sel: [0, 9, 10, 99, 100, 255], iv: Array.from({ length: 256 }, (_, i) => i), donnees: [7] }],
    ["empty lists", { ...base, sel: [], iv: [], donnees: [] }],
    ["a non-ASCII text member", { ...base, algorithme: "AES-256-GCM é", sel: [1], iv: [2], donnees: [3, 4] }],
  ] as [string, EnveloppeSauvegarde][])("writes the file's bytes as its two-space JSON text, with %s", (_, enveloppe) => {
    const attendu = texteEnveloppe(enveloppe);
    const texte = (octets: Uint8Array) => new TextDecoder("utf-8", { fatal: true }).decode(octets);
    expect(texte(octetsFichierSauvegarde(enveloppe))).toBe(attendu);
    const octets = { ...enveloppe, sel: Uint8Array.from(enveloppe.sel), iv: Uint8Array.from(enveloppe.iv), donnees: Uint8Array.from(enveloppe.donnees) };
    expect(texte(octetsFichierSauvegarde(octets))).toBe(attendu);
  });

  it.each([16, 17, 100, 1000])("cuts the same bytes into pieces of at most %i bytes", (taille) => {
    const enveloppe = { ...base, algorithme: "AES-256-GCM é", sel: [0, 255, 7], iv: Array.from({ length: 300 }, (_, i) => i % 256), donnees: [100, 9, 10] };
    const morceaux = [...morceauxFichierSauvegarde(enveloppe as EnveloppeSauvegarde, taille)];
    expect(morceaux.every((m) => m.length > 0 && m.length <= taille)).toBe(true);
    const tout = Buffer.concat(morceaux.map((m) => Buffer.from(m)));
    expect(tout.toString("utf8")).toBe(texteEnveloppe(enveloppe as EnveloppeSauvegarde));
  });

  it("gives base64 of a real envelope's text, which reads back and decrypts", async () => {
    const enveloppe = await chiffrerSauvegarde({ application: "x", notes: "accentué — 🔐" }, "phrase secrète", 2);
    const texte = new TextDecoder("utf-8", { fatal: true }).decode(base64EnOctets(contenuBase64Sauvegarde(enveloppe)));
    expect(texte).toBe(texteEnveloppe(enveloppe));
    expect(await dechiffrerSauvegarde(lireTexteSauvegarde(texte), "phrase secrète")).toEqual({ application: "x", notes: "accentué — 🔐" });
  });
});
