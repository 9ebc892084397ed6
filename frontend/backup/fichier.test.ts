import { describe, expect, it } from "vitest";
import { base64EnOctets } from "../native/base64.ts";
import { contenuBase64, nomFichierSauvegarde } from "./fichier.ts";

describe("backup file", () => {
  it.each([
    [1796160789088, undefined, "jvp-sauvegarde-1796160789088.okavix.json"],
    [0, "ABC", "abc-sauvegarde-0.okavix.json"],
  ])("names the file of instant %i with prefix %s: %s", (ms, prefixe, nom) => {
    expect(nomFichierSauvegarde(ms, prefixe)).toBe(nom);
  });

  it.each([
    ['{\n  "version": 1,\n  "sel": [\n    0,\n    255\n  ]\n}'],
    [""],
    ['{"note": "accentué — 🔐"}'],
  ])("encodes the UTF-8 bytes of %j as base64", (texte) => {
    expect(new TextDecoder("utf-8", { fatal: true }).decode(base64EnOctets(contenuBase64(texte)))).toBe(texte);
  });
});
