// The text and background pairs of both themes, read from the shell's style sheet, at WCAG 2.1 AA
// contrast: 4.5:1 for text, 3:1 for interface parts.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const FEUILLE = readFileSync(join(import.meta.dirname, "styles.css"), "utf8");

/** The custom properties set in the first block whose selector list is exactly `selecteur`. */
function jetons(selecteur: string): Record<string, string> {
  const debut = FEUILLE.indexOf(`${selecteur} {`);
  if (debut < 0) throw new Error(`no block ${selecteur}`);
  const bloc = FEUILLE.slice(debut, FEUILLE.indexOf("}", debut));
  return Object.fromEntries([...bloc.matchAll(/(--okavix-[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

const CLAIR = jetons(':root,\nhtml[data-theme="clair"]');
const SOMBRE = { ...CLAIR, ...jetons('html[data-theme="sombre"]') };

type Rvb = [number, number, number];

function rvb(hex: string): Rvb {
  const m = /^#([0-9a-f]{6})$/i.exec(hex);
  if (!m) throw new Error(`not a #rrggbb colour: ${hex}`);
  return [0, 2, 4].map((i) => parseInt(m[1].slice(i, i + 2), 16)) as Rvb;
}

function luminance([r, v, b]: Rvb): number {
  const lin = (c: number) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(v) + 0.0722 * lin(b);
}

function ratio(a: Rvb, b: Rvb): number {
  const [claire, sombre] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (claire + 0.05) / (sombre + 0.05);
}

/** `couleur` at `opacite` over `fond`, as a tinted badge is drawn. */
function melange(couleur: Rvb, fond: Rvb, opacite: number): Rvb {
  return couleur.map((c, i) => Math.round(opacite * c + (1 - opacite) * fond[i])) as Rvb;
}

const BLANC = "#ffffff";
const STATUTS = [
  ["vert", "--okavix-status-green"],
  ["orange", "--okavix-status-orange"],
  ["rouge", "--okavix-status-red"],
  ["gris", "--okavix-status-gray"],
] as const;
const FONDS = ["--okavix-page", "--okavix-surface", "--okavix-surface-2", "--okavix-hover"] as const;

describe.each([
  ["clair", CLAIR],
  ["sombre", SOMBRE],
])("contrast of the %s theme", (_nom, t) => {
  const c = (jeton: string) => {
    const valeur = t[jeton];
    if (!valeur) throw new Error(`missing token ${jeton}`);
    return rvb(valeur);
  };

  it.each(FONDS)("body and muted text on %s reach 4.5:1", (fond) => {
    expect(ratio(c("--okavix-text"), c(fond))).toBeGreaterThanOrEqual(4.5);
    expect(ratio(c("--okavix-text-muted"), c(fond))).toBeGreaterThanOrEqual(4.5);
  });

  it.each(FONDS)("the focus ring stands out at 3:1 on %s", (fond) => {
    expect(ratio(c("--okavix-focus"), c(fond))).toBeGreaterThanOrEqual(3);
  });

  it.each(STATUTS)("%s status text reaches 4.5:1 on every surface and on its own 14 %% tint", (nom, statut) => {
    const texte = c(`--okavix-texte-${nom}`);
    for (const fond of FONDS) {
      expect(ratio(texte, c(fond)), fond).toBeGreaterThanOrEqual(4.5);
      expect(ratio(texte, melange(c(statut), c(fond), 0.14)), `tint over ${fond}`).toBeGreaterThanOrEqual(4.5);
    }
  });

  it("keeps each status colour's hue in its text shade", () => {
    // Same family: the text shade's dominant channel is the status colour's own.
    const dominant = (x: Rvb) => x.indexOf(Math.max(...x));
    for (const [nom, statut] of STATUTS.filter(([n]) => n !== "gris")) expect(dominant(c(`--okavix-texte-${nom}`)), nom).toBe(dominant(c(statut)));
  });

  it("white text on the filled status badges, the accent and the collaborator's offline banner reaches 4.5:1", () => {
    for (const jeton of ["--okavix-status-green", "--okavix-status-orange", "--okavix-status-red", "--okavix-status-gray", "--okavix-status-blue", "--okavix-accent"]) {
      expect(ratio(rvb(BLANC), c(jeton)), jeton).toBeGreaterThanOrEqual(4.5);
    }
  });

  it("accent text reaches 4.5:1 on the accent's soft fill and on surfaces", () => {
    expect(ratio(c("--okavix-accent-text"), c("--okavix-accent-soft"))).toBeGreaterThanOrEqual(4.5);
    expect(ratio(c("--okavix-accent-text"), c("--okavix-surface"))).toBeGreaterThanOrEqual(4.5);
  });
});
