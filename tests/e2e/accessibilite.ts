// The accessibility check of the end-to-end flows: axe-core's own source injected into the page
// through WebDriver and run on what the page shows, in the light and the dark theme. Serious and
// critical findings fail the flow; moderate and minor ones are printed.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { capturer, type Navigateur } from "./harness.ts";

const SOURCE_AXE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export type ThemeEcran = "clair" | "sombre";
export const THEMES: readonly ThemeEcran[] = ["clair", "sombre"];

export interface Constat {
  /** Where: browser, size, screen and theme, as the flow names them. */
  lieu: string;
  regle: string;
  impact: string;
  aide: string;
  /** CSS paths of the offending elements (the first few). */
  elements: string[];
  /** axe's explanation for the first element (contrast figures, missing name…). */
  detail: string;
}

const GRAVES = new Set(["serious", "critical"]);

/** Gathers the findings of one flow, and tells the serious ones from the rest. */
export class ReleveAccessibilite {
  readonly constats: Constat[] = [];

  graves(): Constat[] {
    return this.constats.filter((c) => GRAVES.has(c.impact));
  }

  mineurs(): Constat[] {
    return this.constats.filter((c) => !GRAVES.has(c.impact));
  }

  /** One line per finding, for the test's output and its failure message. */
  static lignes(constats: readonly Constat[]): string {
    return constats.map((c) => `[${c.impact}] ${c.lieu} · ${c.regle}: ${c.aide} → ${c.elements.join(" | ")} (${c.detail})`).join("\n");
  }

  /** Prints the moderate and minor findings (they do not fail the flow). */
  imprimerMineurs(titre: string): void {
    const mineurs = this.mineurs();
    const parRegle = new Map<string, Set<string>>();
    for (const c of mineurs) parRegle.set(`${c.impact} ${c.regle}: ${c.aide}`, (parRegle.get(`${c.impact} ${c.regle}: ${c.aide}`) ?? new Set()).add(c.lieu));
    const texte = [...parRegle].map(([regle, lieux]) => `  ${regle}\n    ${[...lieux].join("\n    ")}`).join("\n");
    console.log(`${titre}: ${mineurs.length} moderate or minor finding(s)${texte ? `\n${texte}` : ""}`);
  }
}

/** Puts the theme on the page exactly as the theme button does (the root element's attribute). */
export async function poserTheme(nav: Navigateur, theme: ThemeEcran): Promise<void> {
  await nav.execute((t: string) => document.documentElement.setAttribute("data-theme", t), theme);
}

/**
 * Injects axe once per page, with a style sheet that stops transitions and animations, so a
 * theme change is measured once applied rather than half-way through a colour fade.
 */
async function injecterAxe(nav: Navigateur): Promise<void> {
  const present = await nav.execute(() => typeof (window as unknown as { axe?: unknown }).axe === "object");
  if (present) return;
  await nav.execute(`${SOURCE_AXE}\n;return true;`);
  await nav.execute(() => {
    const feuille = new CSSStyleSheet();
    feuille.replaceSync("*, *::before, *::after { transition: none !important; animation: none !important; }");
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, feuille];
  });
}

interface ViolationAxe {
  id: string;
  impact: string;
  help: string;
  nodes: { target: string[]; failureSummary?: string }[];
}

/** Runs axe once on the whole page as it stands and gives its violations. */
async function lancerAxe(nav: Navigateur, regles?: readonly string[]): Promise<ViolationAxe[]> {
  await injecterAxe(nav);
  const resultat = await nav.execute(async (seules: string[] | null) => {
    const axe = (window as unknown as { axe: { run(c: Document, o: object): Promise<{ violations: ViolationAxe[] }> } }).axe;
    const r = await axe.run(document, { resultTypes: ["violations"], ...(seules ? { runOnly: { type: "rule", values: seules } } : {}) });
    return JSON.stringify(
      r.violations.map((v) => ({
        id: v.id,
        impact: v.impact,
        help: v.help,
        nodes: v.nodes.map((n) => ({ target: n.target.map(String), failureSummary: n.failureSummary })),
      })),
    );
  }, regles ? [...regles] : null);
  return JSON.parse(resultat as string) as ViolationAxe[];
}

/** The rules whose outcome depends on the colours: the only ones run again in the second theme. */
const REGLES_COULEURS = ["color-contrast", "link-in-text-block"];

/**
 * Checks what the page shows now: every rule in the light theme, the colour rules again in the
 * dark one (the page's own theme is put back after); adds the findings to the record under `lieu`.
 */
export async function auditer(nav: Navigateur, releve: ReleveAccessibilite, lieu: string): Promise<void> {
  const avant = (await nav.execute(() => document.documentElement.getAttribute("data-theme"))) as ThemeEcran;
  try {
    await injecterAxe(nav);
    for (const theme of THEMES) {
      await poserTheme(nav, theme);
      await nav.pause(50);
      for (const v of await lancerAxe(nav, theme === THEMES[0] ? undefined : REGLES_COULEURS)) {
        releve.constats.push({
          lieu: `${lieu} · ${theme}`,
          regle: v.id,
          impact: v.impact,
          aide: v.help,
          elements: v.nodes.slice(0, 4).map((n) => n.target.join(" ")),
          detail: (v.nodes[0]?.failureSummary ?? "").replace(/\s+/g, " ").slice(0, 220),
        });
      }
    }
    // One main heading per screen: axe asks for at least one, a screen reader user also needs no more.
    const titres = await nav.execute(() =>
      [...document.querySelectorAll("h1, [role='heading'][aria-level='1']")].filter((h) => (h as HTMLElement).getClientRects().length > 0).map((h) => (h.textContent ?? "").trim()),
    );
    if (titres.length > 1) {
      releve.constats.push({ lieu, regle: "un-seul-titre-principal", impact: "moderate", aide: "One level-one heading per screen", elements: titres, detail: `${titres.length} level-one headings` });
    }
  } finally {
    await poserTheme(nav, avant ?? "clair");
  }
}

/**
 * Reflow at a phone's width: the page must fit `largeur` CSS pixels without sideways scrolling. A
 * wider page makes a phone browser zoom the whole page out (smaller text, controls that a press
 * misses), so it counts as a serious finding, with the elements that reach past the edge.
 */
export async function auditerLargeur(nav: Navigateur, releve: ReleveAccessibilite, lieu: string, largeur: number): Promise<void> {
  const mesure = (await nav.execute((limite: number) => {
    const page = Math.max(document.documentElement.scrollWidth, window.innerWidth);
    const depassent = [...document.querySelectorAll<HTMLElement>("body *")]
      .filter((e) => e.getBoundingClientRect().right > limite + 1 && e.getClientRects().length > 0)
      .map((e) => {
        const classe = e.getAttribute("class")?.split(" ")[0];
        return `${e.tagName.toLowerCase()}${e.dataset.testid ? `[data-testid="${e.dataset.testid}"]` : classe ? `.${classe}` : ""}`;
      });
    return { page, depassent: depassent.slice(0, 4) };
  }, largeur)) as { page: number; depassent: string[] };
  if (mesure.page > largeur) {
    releve.constats.push({
      lieu,
      regle: "reflow",
      impact: "serious",
      aide: `The page fits a ${largeur} px wide screen without sideways scrolling`,
      elements: mesure.depassent,
      detail: `page ${mesure.page} px wide`,
    });
  }
}

/** Screenshots of the page in both themes, `{nom}-clair.png` and `{nom}-sombre.png`, for a person to look at. */
export async function capturerThemes(nav: Navigateur, nom: string): Promise<void> {
  const avant = (await nav.execute(() => document.documentElement.getAttribute("data-theme"))) as ThemeEcran;
  for (const theme of THEMES) {
    await poserTheme(nav, theme);
    await capturer(nav, `${nom}-${theme}`);
  }
  await poserTheme(nav, avant ?? "clair");
}
