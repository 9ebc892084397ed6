// Module documents end to end: module5's list statement saved as PDF from the viewer in the real
// desktop window (the file under $HOME/Documents, checked with poppler), opened for the external
// reader, printed through the web view's print; and the viewer on a phone in Chromium.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  capturer,
  DOSSIER_CAPTURES,
  demarrerBureau,
  homeTemporaire,
  ouvrirDansChromium,
  servirDist,
  toutArreter,
  type Navigateur,
  type SessionBureau,
} from "./harness.ts";
import { randomUUID } from "node:crypto";
import { attendre, chargerExemples, cliquer, creerProprietaire, ecrireLignes, impressionsEnregistrees, intercepterImpressions, nouveauFichier, present, statutVisualiseur, texte } from "./page.ts";

const DOSSIER_APP = "OKAVIX Jurivex Pro";
const PAYSAGE = "(Paysage (A4 horizontal))";

let dossierOuvreur = "";
let ouvertures = "";

afterAll(async () => {
  await toutArreter();
  if (dossierOuvreur) rmSync(dossierOuvreur, { recursive: true, force: true });
});

/** Amounts are grouped with a (narrow) no-break space: compared as plain spaces. */
const espaces = (t: string) => t.replace(/[\u00a0\u202f]/g, " ");

async function ouvrirModule5(nav: Navigateur, decompte = "3 éléments (exemples)"): Promise<void> {
  await cliquer(nav, "acces-rapide-module5");
  await attendre(nav, "module-module5");
  await nav.waitUntil(async () => (await texte(nav, "decompte-module5")) === decompte, {
    timeout: 20000,
    timeoutMsg: `module5 never counted ${decompte}`,
  });
}

/** Twelve real fund lines of 10 000 FCFA each, written straight into the local database. */
function lignesDeFonds(): Record<string, unknown>[] {
  return Array.from({ length: 12 }, (_, i) => {
    const instant = new Date(Date.UTC(2026, 10, 1 + i)).toISOString();
    return {
      id: randomUUID(),
      op_uuid: randomUUID(),
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      code_ligne: `FND-T-${String(i + 1).padStart(2, "0")}`,
      date_operation: `${String(i + 1).padStart(2, "0")}/11/2026`,
      libelle_source: "Fonds de test",
      montant_attendu: 10000,
      montant_verse: 10000,
      statut: "Soldé",
    };
  });
}

/** Waits a bounded time for a file named by `motif` in `dossier`, other than those in `deja`. */
describe("module documents in the desktop window", () => {
  let session: SessionBureau;
  let nav: Navigateur;
  let documents = "";

  beforeAll(async () => {
    // The system's file opener, replaced by one that writes down what it was asked to open.
    dossierOuvreur = mkdtempSync(join(tmpdir(), "okavix-ouvreur-"));
    ouvertures = join(dossierOuvreur, "ouvertures.txt");
    writeFileSync(join(dossierOuvreur, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${ouvertures}'\n`);
    chmodSync(join(dossierOuvreur, "xdg-open"), 0o755);
    const cheminAvant = process.env.PATH;
    process.env.PATH = `${dossierOuvreur}:${cheminAvant}`;
    try {
      session = await demarrerBureau(homeTemporaire());
    } finally {
      process.env.PATH = cheminAvant;
    }
    nav = session.navigateur;
    documents = join(session.home, "Documents", DOSSIER_APP);
    await creerProprietaire(nav);
    await chargerExemples(nav);
    await ouvrirModule5(nav);
  });

  it("shows the alignment toolbar over the list", async () => {
    await cliquer(nav, "alignement-cellules-module5");
    await attendre(nav, "barre-alignement-cellules");
    expect(await texte(nav, "align-cible-label")).toBe("Ligne 1 · N° pièce / ligne");
    await capturer(nav, "bureau-module5-alignement");
    await cliquer(nav, "alignement-cellules-module5");
    expect(await present(nav, "barre-alignement-cellules")).toBe(false);
  });

  it("saves the list statement as an A4 landscape PDF in the application's Documents folder", async () => {
    await cliquer(nav, "apercu-module5");
    await attendre(nav, "visualiseur-a4-interne");
    await capturer(nav, "bureau-visualiseur-etat-module5");
    await cliquer(nav, "apercu-telecharger-pdf");
    const statut = await statutVisualiseur(nav, /^Fichier enregistré dans : /);
    const nom = await nouveauFichier(documents, /^module5-landscape-\d{13}\.pdf$/);
    expect(statut).toBe(`Fichier enregistré dans : ${join(documents, nom)} ${PAYSAGE}`);
    const chemin = join(documents, nom);
    const infos = execFileSync("pdfinfo", [chemin]).toString();
    expect(infos).toMatch(/Page size:\s+841\.89 x 595\.28 pts \(A4\)/);
    const textePdf = espaces(execFileSync("pdftotext", ["-layout", chemin, "-"]).toString());
    expect(textePdf).toContain("TOTAL (3)");
    expect(textePdf).toContain("485 000 FCFA");
    expect(textePdf).toContain("ÉTAT — SUBVENTIONS ONG & FONDS D'APPUI LÉGAL");
    execFileSync("pdftoppm", ["-r", "60", "-f", "1", "-l", "1", "-png", "-singlefile", chemin, join(DOSSIER_CAPTURES, "pdf-etat-module5")]);
    // Saving does not ask for the file to be opened.
    expect(existsSync(ouvertures)).toBe(false);
  });

  it("saves again and asks the system to open the file for the external reader", async () => {
    const deja = readdirSync(documents);
    await cliquer(nav, "doc-menu-plus-actions");
    await cliquer(nav, "apercu-ouvrir-externe");
    const nom = await nouveauFichier(documents, /^module5-landscape-\d{13}\.pdf$/, deja);
    for (let i = 0; i < 50 && !existsSync(ouvertures); i++) await new Promise((r) => setTimeout(r, 200));
    expect(readFileSync(ouvertures, "utf8").trim().split("\n")).toEqual([join(documents, nom)]);
  });

  it("prints through the web view's print call", async () => {
    await intercepterImpressions(nav);
    await cliquer(nav, "apercu-imprimer");
    await statutVisualiseur(nav, new RegExp(`^Aperçu d'impression A4 envoyé vers l'imprimante\\. \\(Paysage`));
    const impressions = await impressionsEnregistrees(nav);
    expect(impressions).toEqual(["cadre:État — Subventions ONG & Fonds d'appui légal"]);
    await cliquer(nav, "fermer-apercu");
    expect(await present(nav, "visualiseur-a4-interne")).toBe(false);
  });
});

describe("module documents on a phone in Chromium", () => {
  it("opens the viewer from the list, pages it, and downloads the PDF", async () => {
    const { url } = await servirDist();
    const telechargements = mkdtempSync(join(tmpdir(), "okavix-telechargements-"));
    try {
      const nav = await ouvrirDansChromium(url, { largeur: 390, hauteur: 844 });
      await nav.sendCommandAndGetResult("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: telechargements });
      await creerProprietaire(nav);
      await chargerExemples(nav);
      // Fifteen rows: two pages of a landscape statement (12 rows a page).
      await ecrireLignes(nav, "fonds_aide_juridique", lignesDeFonds());
      await ouvrirModule5(nav, "15 éléments");
      await cliquer(nav, "pdf-liste-mobile-module5");
      await attendre(nav, "visualiseur-a4-interne");
      expect(await texte(nav, "doc-page-ind")).toBe("Page 1 sur 2");
      await capturer(nav, "chromium-telephone-visualiseur-module5");
      await cliquer(nav, "doc-page-suiv");
      expect(await texte(nav, "doc-page-ind")).toBe("Page 2 sur 2");
      expect(await (await nav.$('[data-testid="doc-page-suiv"]')).isEnabled()).toBe(false);
      // In portrait the rows fit one table page (18), but with the totals and the signature block the
      // sheet's height runs out: the viewer continues on a second sheet rather than draw past A4.
      await cliquer(nav, "orientation-apercu-portrait");
      expect(await texte(nav, "doc-page-ind")).toBe("Page 1 sur 2");
      await cliquer(nav, "orientation-apercu-landscape");
      await cliquer(nav, "apercu-telecharger-pdf");
      const nom = await nouveauFichier(telechargements, /^module5-landscape-\d{13}\.pdf$/);
      await statutVisualiseur(nav, /^Fichier « module5-landscape-\d{13}\.pdf » téléchargé\. \(Paysage/);
      const textePdf = espaces(execFileSync("pdftotext", ["-layout", join(telechargements, nom), "-"]).toString());
      expect(textePdf).toContain("TOTAL (15)");
      expect(textePdf).toContain("605 000 FCFA");
    } finally {
      rmSync(telechargements, { recursive: true, force: true });
    }
  });
});
