import { describe, expect, it } from "vitest";
import { bytesToHex } from "@noble/hashes/utils.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { ITERATIONS_SECRET } from "../derivation.ts";
import {
  envelopperParMotDePasse,
  lireProtection,
  octetsEnBase64,
  ouvrirParMotDePasse,
  ProtectionEndommagee,
  type DeriveurCle,
  type ProtectionCle,
} from "./enveloppeCle.ts";

/** A cheap stand-in for PBKDF2 with the same shape of output (32 bytes as hexadecimal). */
const deriverRapide: DeriveurCle = async (secret, sel, iterations) => bytesToHex(sha256(new TextEncoder().encode(`${secret}|${sel}|${iterations}`)));

const cle = Uint8Array.from({ length: 32 }, (_, i) => i * 7 + 1);

describe("password wrap of the data key", () => {
  it("opens with the same password through the real 600 000-iteration derivation, and not with another", async () => {
    const enveloppe = await envelopperParMotDePasse(cle, "cheval-batterie-agrafe");
    expect(enveloppe.iterations).toBe(ITERATIONS_SECRET);
    expect(enveloppe.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(await ouvrirParMotDePasse(enveloppe, "cheval-batterie-agrafe")).toEqual(cle);
    expect(await ouvrirParMotDePasse(enveloppe, "cheval-batterie-agrafE")).toBeNull();
    // Three full derivations: room for a busy machine.
  }, 60_000);

  it("uses a new salt and nonce each time, so two wraps of one key differ", async () => {
    const a = await envelopperParMotDePasse(cle, "mot de passe long", deriverRapide);
    const b = await envelopperParMotDePasse(cle, "mot de passe long", deriverRapide);
    expect(a.sel_hex).not.toBe(b.sel_hex);
    expect(a.nonce).not.toBe(b.nonce);
    expect(a.chiffre).not.toBe(b.chiffre);
    // The key never appears as such in the stored form.
    expect(a.chiffre).not.toContain(octetsEnBase64(cle).slice(0, 20));
  });

  it("refuses a wrap whose encrypted bytes were altered", async () => {
    const enveloppe = await envelopperParMotDePasse(cle, "mot de passe long", deriverRapide);
    const octets = Uint8Array.from(atob(enveloppe.chiffre), (c) => c.charCodeAt(0));
    octets[3] ^= 1;
    expect(await ouvrirParMotDePasse({ ...enveloppe, chiffre: octetsEnBase64(octets) }, "mot de passe long", deriverRapide)).toBeNull();
  });

  it("refuses to wrap a key of the wrong length", async () => {
    await expect(envelopperParMotDePasse(new Uint8Array(16), "mot de passe long", deriverRapide)).rejects.toThrow("Clé de données invalide.");
  });
});

describe("reading the stored row", () => {
  async function ligneValide(): Promise<ProtectionCle> {
    return { version: 1, systeme: octetsEnBase64(new Uint8Array([9, 8, 7])), mot_de_passe: await envelopperParMotDePasse(cle, "mot de passe long", deriverRapide) };
  }

  it("takes a well-formed row as it is, with or without the system's wrap", async () => {
    const ligne = await ligneValide();
    expect(lireProtection(ligne)).toEqual(ligne);
    expect(lireProtection({ ...ligne, systeme: null })).toEqual({ ...ligne, systeme: null });
  });

  const dommages: Array<[string, (l: ProtectionCle) => unknown]> = [
    ["not an object", () => "texte"],
    ["a list", () => []],
    ["an unknown version", (l) => ({ ...l, version: 2 })],
    ["a system wrap that is not base64", (l) => ({ ...l, systeme: "pas du base64 !" })],
    ["an empty system wrap", (l) => ({ ...l, systeme: "" })],
    ["a system wrap of another type", (l) => ({ ...l, systeme: 42 })],
    ["no password wrap", (l) => ({ ...l, mot_de_passe: undefined })],
    ["a salt too short", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, sel_hex: "abcd" } })],
    ["a salt in capitals", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, sel_hex: l.mot_de_passe.sel_hex.toUpperCase().replace(/[0-9]/g, "A") } })],
    ["too few iterations", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, iterations: 1000 } })],
    ["too many iterations", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, iterations: 1e12 } })],
    ["iterations as text", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, iterations: "600000" } })],
    ["fractional iterations", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, iterations: 600000.5 } })],
    ["a nonce of the wrong length", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, nonce: octetsEnBase64(new Uint8Array(16)) } })],
    ["an encrypted key cut short", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, chiffre: octetsEnBase64(new Uint8Array(32)) } })],
    ["an encrypted key missing", (l) => ({ ...l, mot_de_passe: { ...l.mot_de_passe, chiffre: null } })],
  ];

  it.each(dommages)("refuses %s", async (_cas, abimer) => {
    const ligne = await ligneValide();
    expect(() => lireProtection(abimer(ligne))).toThrow(ProtectionEndommagee);
  });

  it("says in French that nothing was changed", () => {
    expect(() => lireProtection(null)).toThrow(/^La protection de la clé des données est illisible \(format inconnu\) : aucune donnée n'a été modifiée\.$/);
  });
});
