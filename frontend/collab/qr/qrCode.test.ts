// @vitest-environment node
// The QR codes are read back by a real reader: the SVG is drawn to PNG by rsvg-convert
// (librsvg2-bin) and decoded by zbarimg (zbar-tools), both from the system's packages.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { imageQr, matriceQr } from "./qrCode.ts";
import { motsCorrection } from "./reedSolomon.ts";

const dossier = mkdtempSync(join(tmpdir(), "okavix-qr-"));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

function svgDe(adresse: string): string {
  const prefixe = "data:image/svg+xml;charset=utf-8,";
  expect(adresse.startsWith(prefixe)).toBe(true);
  return decodeURIComponent(adresse.slice(prefixe.length));
}

/** What zbarimg reads from the image, as raw bytes turned back into text. */
function lireAvecZbar(adresse: string, nom: string): string {
  const svg = join(dossier, `${nom}.svg`);
  const png = join(dossier, `${nom}.png`);
  writeFileSync(svg, svgDe(adresse));
  execFileSync("rsvg-convert", ["-w", "400", "-h", "400", "-o", png, svg]);
  const sortie = execFileSync("zbarimg", ["--raw", "-q", "-Sbinary", png], { stdio: ["ignore", "pipe", "ignore"] });
  return new TextDecoder().decode(sortie).replace(/\n$/, "");
}

const octets = (n: number) => Array.from({ length: n }, (_, i) => "abcdefghijklmnopqrstuvwxyz0123456789-/:?="[i % 41]).join("");
const LIEN = "http://192.168.1.24:47820/rejoindre-equipe?invite=048213";

describe("lecture par un vrai lecteur", () => {
  it.each([
    ["17 octets (version 1)", octets(17), 21],
    ["18 octets (version 2)", octets(18), 25],
    ["45 octets (version 3)", octets(45), 29],
    ["120 octets (version 6, deux blocs)", octets(120), 41],
    ["150 octets (version 7, information de version)", octets(150), 45],
    ["192 octets (version 8, la plus grande)", octets(192), 49],
    ["un lien d'invitation réel", LIEN, 33],
    ["un texte accentué (UTF-8)", "Équipe d'accueil — médiation n°7 à Lomé", 29],
  ])("%s se relit à l'identique", (nom, texte, modules) => {
    expect(matriceQr(texte)?.taille).toBe(modules);
    const adresse = imageQr(texte, 200);
    expect(adresse).not.toBeNull();
    expect(lireAvecZbar(adresse!, nom.replace(/\W+/g, "-"))).toBe(texte);
  });
});

describe("structure du SVG", () => {
  it("a un rectangle blanc, un seul tracé dont chaque M est un module sombre, et la marge de 4 modules", () => {
    const texte = octets(45);
    const svg = svgDe(imageQr(texte, 200)!);
    const matrice = matriceQr(texte)!;
    const sombres = matrice.sombre.flat().filter(Boolean).length;
    expect(svg.slice(0, svg.indexOf(">") + 1)).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="200" height="200" viewBox="0 0 37 37">/);
    expect(svg.match(/<rect /g)).toHaveLength(1);
    expect(svg.match(/<path /g)).toHaveLength(1);
    expect(svg).toContain('<rect width="100%" height="100%" fill="#FFFFFF"/>');
    expect(svg).toContain('<path fill="#111318" d="M4,4h1v1h-1zM5,4h1v1h-1z');
    expect(svg.match(/M/g)).toHaveLength(sombres);
    // Row order: the first dark module of the second row comes after every one of the first row.
    const commandes = [...svg.matchAll(/M(\d+),(\d+)h1v1h-1z/g)].map(([, c, l]) => [Number(l), Number(c)]);
    expect(commandes).toEqual([...commandes].sort((a, b) => a[0] - b[0] || a[1] - b[1]));
    expect(imageQr(texte)).toContain(encodeURIComponent('width="220" height="220"'));
  });

  it("refuse un texte plus long que la version 8 plutôt que de le couper", () => {
    expect(imageQr(octets(193))).toBeNull();
    expect(imageQr(octets(300))).toBeNull();
    expect(matriceQr("é".repeat(97))).toBeNull(); // 194 bytes in UTF-8, though 97 characters
    expect(imageQr("é".repeat(96))).not.toBeNull();
  });
});

describe("correction d'erreurs", () => {
  it("donne les mots de correction connus d'un bloc de référence", () => {
    // The worked example of a version 1-M symbol holding "HELLO WORLD".
    const donnees = [32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17];
    expect(motsCorrection(donnees, 10)).toEqual([196, 35, 39, 119, 235, 215, 231, 226, 93, 23]);
  });
});
