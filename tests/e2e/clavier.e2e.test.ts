// The main path with the keyboard alone, no pointer action at all, in Chromium and in the desktop
// window: set-up, lock and sign in, open a register, create a record with its date picked in the
// calendar, save, open its sheet's PDF in the viewer, open and leave its "⋯" menu, close it with
// Escape (the focus comes back to the button), and lock; at a phone's size, the drawers. The page
// is only read (which element has the focus, what a field holds), never clicked.
import { afterAll, describe, expect, it } from "vitest";
import { demarrerBureau, homeTemporaire, ouvrirDansChromium, servirDist, TELEPHONE, toutArreter, type Navigateur } from "./harness.ts";
import { attendre, attendreAccueil, attendreConnexion, creerProprietaire, MOT_DE_PASSE_DONNEES, PIN, present } from "./page.ts";
import { capturerThemes } from "./accessibilite.ts";

afterAll(toutArreter);

/** The focused element's `data-testid`, or its text when it has none. */
async function focus(nav: Navigateur): Promise<string> {
  return nav.execute(() => {
    const e = document.activeElement as HTMLElement | null;
    return e?.getAttribute("data-testid") ?? (e?.textContent ?? "").trim().slice(0, 60);
  });
}

/**
 * Presses Tab (or Shift+Tab) until the focused element matches `selecteur`, at most `max` times;
 * fails with the path taken otherwise.
 */
async function tabulerVers(nav: Navigateur, selecteur: string, { arriere = false, max = 120 } = {}): Promise<void> {
  const chemin: string[] = [];
  for (let i = 0; i < max; i++) {
    if (await nav.execute((s: string) => document.activeElement?.matches(s) ?? false, selecteur)) return;
    await nav.keys(arriere ? ["Shift", "Tab"] : ["Tab"]);
    chemin.push(await focus(nav));
  }
  throw new Error(`Tab never reached ${selecteur}; went through: ${chemin.slice(-25).join(" → ")}`);
}

const testid = (id: string) => `[data-testid="${id}"]`;

/**
 * Types the text one key at a time: WebKitWebDriver drops the second of two equal keys sent in one
 * action and the plain space character, so each key goes alone and the space as the Space key.
 */
async function taper(nav: Navigateur, texte: string): Promise<void> {
  for (const c of texte) await nav.keys([c === " " ? "\uE00D" : c]);
}

async function valeur(nav: Navigateur, id: string): Promise<string> {
  return nav.execute((s: string) => (document.querySelector(s) as HTMLInputElement).value, testid(id));
}

/** Yesterday as JJ/MM/AAAA: the day the calendar's left arrow reaches from today's date. */
function hier(): string {
  const d = new Date();
  d.setDate(d.getDate() - 1);
  return `${String(d.getDate()).padStart(2, "0")}/${String(d.getMonth() + 1).padStart(2, "0")}/${d.getFullYear()}`;
}

/** The walk itself, from a fresh profile's set-up assistant to the sign-in screen at the end. */
async function parcoursClavier(nav: Navigateur): Promise<void> {
  await attendre(nav, "assistant-installation");
  await tabulerVers(nav, testid("assistant-pin"));
  await taper(nav, PIN);
  for (const champ of ["assistant-mot-de-passe", "assistant-confirmation"]) {
    await tabulerVers(nav, testid(champ));
    await taper(nav, MOT_DE_PASSE_DONNEES);
  }
  await nav.keys(["Enter"]);
  await attendreAccueil(nav);

  await tabulerVers(nav, testid("entete-verrouiller"));
  await nav.keys(["Enter"]);
  await attendreConnexion(nav);
  await tabulerVers(nav, testid("connexion-pin"));
  await taper(nav, PIN);
  await nav.keys(["Enter"]);
  await attendreAccueil(nav);

  await tabulerVers(nav, testid("lateral-module1"));
  await nav.keys(["Enter"]);
  await attendre(nav, "module-module1");
  await tabulerVers(nav, testid("ajouter-module1"));
  await nav.keys(["Enter"]);
  await attendre(nav, "bouton-enregistrer");

  const nom = `Usager clavier ${Date.now()}`;
  for (const [cle, texte] of [["beneficiaire_nom", nom], ["telephone_usager", "+242 06 000 00 00"], ["juriste_referent", "Me Clavier"]]) {
    await tabulerVers(nav, testid(`champ-${cle}`));
    await taper(nav, texte);
    expect(await valeur(nav, `champ-${cle}`), cle).toBe(texte);
  }
  // Required lists start empty: the down arrow on a closed list takes its next option.
  for (const cle of ["profil_usager", "domaine_droit", "statut"]) {
    await tabulerVers(nav, testid(`champ-${cle}`), { arriere: true });
    if ((await valeur(nav, `champ-${cle}`)) === "") await nav.keys(["ArrowDown"]);
    expect(await valeur(nav, `champ-${cle}`), cle).not.toBe("");
  }

  // The date from the calendar: it opens on today's date with the focus on it.
  await tabulerVers(nav, testid("calendrier-date_accueil"), { arriere: true });
  await nav.keys(["Enter"]);
  await attendre(nav, "calendrier-popover-date_accueil");
  expect(await nav.execute(() => document.activeElement?.closest('[role="dialog"]')?.getAttribute("data-testid"))).toBe("calendrier-popover-date_accueil");
  await nav.keys(["ArrowLeft"]);
  await nav.keys(["Enter"]);
  expect(await present(nav, "calendrier-popover-date_accueil")).toBe(false);
  expect(await valeur(nav, "champ-date_accueil")).toBe(hier());
  expect(await focus(nav)).toBe("calendrier-date_accueil");

  await tabulerVers(nav, testid("bouton-enregistrer"));
  await nav.keys(["Enter"]);
  await nav.waitUntil(async () => !(await present(nav, "bouton-enregistrer")), { timeout: 20000, timeoutMsg: "the record was not saved" });

  // The new record's "Ouvrir" button in the list, then its sheet's PDF.
  await tabulerVers(nav, `tr:has([data-cell-key]) button:not([data-testid])`, { max: 200 });
  const ligne = await nav.execute(() => document.activeElement?.closest("tr")?.textContent ?? "");
  if (!ligne.includes(nom)) {
    // The list's first row is not ours: walk the rows' "Ouvrir" buttons until it is.
    for (let i = 0; i < 40 && !(await nav.execute((n: string) => document.activeElement?.closest("tr")?.textContent?.includes(n) ?? false, nom)); i++) {
      await nav.keys(["Tab"]);
    }
  }
  expect(await nav.execute(() => document.activeElement?.closest("tr")?.textContent ?? ""), `focus on ${await focus(nav)}`).toContain(nom);
  await nav.keys(["Enter"]);
  await attendre(nav, "fiche-module1");
  expect(await nav.execute(() => document.querySelector('[data-testid="fiche-module1"]')?.textContent ?? "")).toContain(hier());

  await tabulerVers(nav, testid("pdf-module1"));
  await nav.keys(["Enter"]);
  await attendre(nav, "visualiseur-a4-interne");
  expect(await nav.execute(() => document.querySelector('[data-testid="visualiseur-a4-interne"]')?.contains(document.activeElement) ?? false)).toBe(true);
  expect(await nav.execute(() => document.querySelector('[data-testid="apercu-feuille-a4"]')?.textContent ?? "")).toContain(nom);
  // Tab stays inside the viewer.
  for (let i = 0; i < 30; i++) await nav.keys(["Tab"]);
  expect(await nav.execute(() => document.querySelector('[data-testid="visualiseur-a4-interne"]')?.contains(document.activeElement) ?? false)).toBe(true);
  // The "⋯" menu: its item takes the focus; Escape closes the menu alone, back on its button.
  await tabulerVers(nav, testid("doc-menu-plus-actions"));
  await nav.keys(["Enter"]);
  await attendre(nav, "apercu-ouvrir-externe");
  expect(await focus(nav)).toBe("apercu-ouvrir-externe");
  await nav.keys(["Escape"]);
  await nav.waitUntil(async () => !(await present(nav, "apercu-ouvrir-externe")), { timeout: 10000, timeoutMsg: "Escape left the menu open" });
  expect(await focus(nav)).toBe("doc-menu-plus-actions");
  expect(await present(nav, "visualiseur-a4-interne")).toBe(true);
  await nav.keys(["Escape"]);
  await nav.waitUntil(async () => !(await present(nav, "visualiseur-a4-interne")), { timeout: 10000, timeoutMsg: "Escape left the viewer open" });
  expect(await focus(nav)).toBe("pdf-module1");

  await tabulerVers(nav, testid("entete-verrouiller"), { arriere: true });
  await nav.keys(["Enter"]);
  await attendreConnexion(nav);
}

/**
 * At a phone's size: each drawer opens from its button with Enter, takes the focus, keeps it
 * through Tab, and Escape closes it with the focus back on that button.
 */
async function tiroirsClavier(nav: Navigateur): Promise<void> {
  await creerProprietaire(nav);
  for (const [bouton, tiroir] of [["entete-menu", "tiroir-modules"], ["inferieure-plus", "tiroir-plus"]]) {
    await tabulerVers(nav, testid(bouton));
    await nav.keys(["Enter"]);
    await attendre(nav, tiroir);
    const dedans = () => nav.execute((s: string) => document.querySelector(s)?.contains(document.activeElement) ?? false, testid(tiroir));
    expect(await dedans(), tiroir).toBe(true);
    for (let i = 0; i < 25; i++) await nav.keys(["Tab"]);
    expect(await dedans(), `${tiroir} after Tab`).toBe(true);
    await capturerThemes(nav, `clavier-telephone-${tiroir}`);
    await nav.keys(["Escape"]);
    await nav.waitUntil(async () => !(await present(nav, tiroir)), { timeout: 10000, timeoutMsg: `Escape left ${tiroir} open` });
    expect(await focus(nav)).toBe(bouton);
  }
}

describe("the main path with the keyboard alone", () => {
  it("sets up, signs in, records a dated entry, opens and closes its PDF, and locks, in Chromium", async () => {
    const { url } = await servirDist();
    await parcoursClavier(await ouvrirDansChromium(url, { largeur: 1280, hauteur: 860 }));
  }, 300000);

  it("does the same in the desktop window", async () => {
    const session = await demarrerBureau(homeTemporaire());
    try {
      await parcoursClavier(session.navigateur);
    } finally {
      await session.fermer();
    }
    // One key per WebDriver action in the window: slower than a browser's typing.
  }, 300000);

  it("opens and closes the drawers at a phone's size, in Chromium", async () => {
    const { url } = await servirDist();
    await tiroirsClavier(await ouvrirDansChromium(url, TELEPHONE));
  }, 120000);
});
