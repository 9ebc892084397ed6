// The help screen end to end in the real desktop window: a tab per module of the catalogue, the
// guide paged in the viewer (no sheet taller than A4), printed through the web view and saved as
// a PDF under Documents, read back with poppler and rendered page by page for a human look.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { capturer, DOSSIER_CAPTURES, demarrerBureau, fichierImpression, homeTemporaire, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendre, cliquer, creerProprietaire, present, sel, statutVisualiseur, texte } from "./page.ts";

const DOSSIER_APP = "OKAVIX Jurivex Pro";
const TITRE_GUIDE = "Guide d'utilisation hors ligne — OKAVIX Jurivex Pro";
const NOM_GUIDE = "Guide-Aide-jvp.pdf";

afterAll(toutArreter);

async function fichierAttendu(chemin: string): Promise<void> {
  for (let i = 0; i < 100 && !existsSync(chemin); i++) await new Promise((r) => setTimeout(r, 200));
  expect(existsSync(chemin)).toBe(true);
}

/**
 * A screenshot of a page at rest. The window's snapshot waits for its next drawn frame, and a page
 * with nothing changing draws none: a transparent pixel is redrawn on each frame for 3 s at most,
 * then removed.
 */
async function capturerAuRepos(nav: Navigateur, nom: string): Promise<void> {
  await nav.execute(() => {
    const pixel = document.createElement("div");
    pixel.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:0";
    document.body.append(pixel);
    const fin = performance.now() + 3000;
    const redessiner = () => {
      if (performance.now() > fin) return pixel.remove();
      pixel.style.opacity = pixel.style.opacity === "0" ? "0.01" : "0";
      requestAnimationFrame(redessiner);
    };
    requestAnimationFrame(redessiner);
  });
  await capturer(nav, nom);
}

/** The sheet shown: its drawn height against its A4 height (both in sheet pixels, before zoom). */
async function mesureFeuille(nav: Navigateur): Promise<{ hauteur: number; a4: number; texte: string }> {
  return nav.execute(() => {
    const feuille = document.querySelector<HTMLElement>('[data-testid="apercu-feuille-a4"]')!;
    return { hauteur: feuille.offsetHeight, a4: parseFloat(feuille.style.minHeight), texte: feuille.textContent ?? "" };
  });
}

describe("help screen in the desktop window", () => {
  let session: SessionBureau;
  let nav: Navigateur;

  beforeAll(async () => {
    session = await demarrerBureau(homeTemporaire());
    nav = session.navigateur;
    await creerProprietaire(nav);
  });

  it("opens from the side bar and shows « Prise en main » then a tab for each module", async () => {
    await cliquer(nav, "lateral-aide");
    await attendre(nav, "ecran-aide");
    const onglets = await nav.execute(() => [...document.querySelectorAll('[role="tab"]')].map((o) => [o.getAttribute("data-testid"), o.textContent]));
    expect(onglets.map(([id]) => id)).toEqual(["aide-onglet-demarrage", ...[1, 2, 3, 4, 5].map((n) => `aide-onglet-module${n}`)]);
    expect(onglets[0]![1]).toBe("Prise en main");
    await attendre(nav, "aide-prise-en-main");

    for (const n of [1, 2, 3, 4, 5]) {
      await cliquer(nav, `aide-onglet-module${n}`);
      await attendre(nav, `aide-carte-module${n}`);
      const carte = await texte(nav, `aide-carte-module${n}`);
      expect(carte).toMatch(/^Module : .+Objet géré : .+ · Document associé : .+\./);
      expect(carte).toContain("Renseignez les champs obligatoires : ");
      expect(await texte(nav, `aide-ouvrir-module-module${n}`)).toMatch(/^Ouvrir /);
      expect(await nav.execute((id) => document.querySelector(id)?.getAttribute("aria-selected"), sel(`aide-onglet-module${n}`))).toBe("true");
    }
    await capturerAuRepos(nav, "bureau-aide-module5");
    await cliquer(nav, "aide-onglet-demarrage");
    await attendre(nav, "aide-prise-en-main");
    await capturerAuRepos(nav, "bureau-aide-prise-en-main");
  });

  it("opens a module from its tab", async () => {
    await cliquer(nav, "aide-onglet-module2");
    await cliquer(nav, "aide-ouvrir-module-module2");
    await attendre(nav, "module-module2");
    await cliquer(nav, "lateral-aide");
    await attendre(nav, "ecran-aide");
  });

  it("pages the guide in the viewer: every section on a sheet no taller than A4", async () => {
    await cliquer(nav, "aide-guide-pdf");
    await attendre(nav, "visualiseur-a4-interne");
    const indicateur = await texte(nav, "doc-page-ind");
    const total = Number(/^Page 1 sur (\d+)$/.exec(indicateur)?.[1]);
    expect(total).toBeGreaterThan(1);
    await capturerAuRepos(nav, "bureau-aide-guide-page1");
    let vu = "";
    for (let page = 1; page <= total; page++) {
      const feuille = await mesureFeuille(nav);
      expect(feuille.hauteur).toBeLessThanOrEqual(feuille.a4);
      expect(feuille.texte).toContain(`A4 Portrait · Page ${page} sur ${total}`);
      vu += feuille.texte;
      if (page < total) await cliquer(nav, "doc-page-suiv");
    }
    await capturerAuRepos(nav, "bureau-aide-guide-derniere-page");
    expect(vu).toContain("1. Travail 100 % hors ligne et données sur votre appareil");
    // A module cut between two sheets is named again, as "… (suite)", on the second.
    expect([...new Set(vu.match(/Module : [^(]+\(/g))]).toHaveLength(5);
    expect(vu).toContain("Utilisez « Fiche vierge » en tête de liste pour imprimer un relevé papier de terrain.");
  });

  it("prints the guide's PDF through the window's print, page for page", async () => {
    const total = Number(/sur (\d+)/.exec(await texte(nav, "doc-page-ind"))![1]);
    await cliquer(nav, "apercu-imprimer");
    await statutVisualiseur(nav, /^Aperçu d'impression A4 envoyé vers l'imprimante\.$/);
    const imprime = fichierImpression(session.home);
    await fichierAttendu(imprime);
    expect(Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [imprime]).toString())?.[1])).toBe(total);
    expect(execFileSync("pdftotext", ["-f", String(total), "-l", String(total), imprime, "-"]).toString()).toContain(`A4 Portrait · Page ${total} sur ${total}`);
  });

  it("saves the guide as a PDF of several A4 pages under Documents", async () => {
    await cliquer(nav, "apercu-telecharger-pdf");
    const chemin = join(session.home, "Documents", DOSSIER_APP, NOM_GUIDE);
    expect(await statutVisualiseur(nav, /^Fichier enregistré dans : /)).toBe(`Fichier enregistré dans : ${chemin}`);
    await fichierAttendu(chemin);
    const infos = execFileSync("pdfinfo", [chemin]).toString();
    expect(infos).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    const pages = Number(/^Pages:\s+(\d+)/m.exec(infos)?.[1]);
    expect(pages).toBeGreaterThan(1);
    const lu = execFileSync("pdftotext", ["-layout", chemin, "-"]).toString();
    for (const attendu of [
      TITRE_GUIDE.toUpperCase(),
      "Manuel pratique pas-à-pas · Version ",
      "Réf. : AIDE-JVP",
      "3. Sauvegardes chiffrées et verrouillage par code PIN",
      `A4 Portrait · Page ${pages} sur ${pages}`,
    ]) {
      expect(lu).toContain(attendu);
    }
    expect(lu.match(/Module : /g)).toHaveLength(5);
    execFileSync("pdftoppm", ["-r", "60", "-png", chemin, join(DOSSIER_CAPTURES, "pdf-guide")]);
    expect(readdirSync(DOSSIER_CAPTURES).filter((f) => /^pdf-guide-\d+\.png$/.test(f)).length).toBeGreaterThanOrEqual(pages);
  });

  it("goes back to the help screen when the viewer closes", async () => {
    await cliquer(nav, "fermer-apercu");
    expect(await present(nav, "visualiseur-a4-interne")).toBe(false);
    await attendre(nav, "ecran-aide");
  });
});
