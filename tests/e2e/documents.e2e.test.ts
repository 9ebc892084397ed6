// Module documents end to end: module5's list statement saved as PDF from the viewer in the real
// desktop window (the file under $HOME/Documents, checked with poppler) and opened for the external
// reader; a statement of long cells shown, saved and printed (the window's print operation, to a file) with
// every column and the same pages; and the viewer on a phone in Chromium.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  capturer,
  DOSSIER_CAPTURES,
  demarrerBureau,
  fichierImpression,
  homeTemporaire,
  ouvrirDansChromium,
  servirDist,
  toutArreter,
  type Navigateur,
  type SessionBureau,
} from "./harness.ts";
import { randomUUID } from "node:crypto";
import { attendre, chargerExemples, cliquer, creerProprietaire, ecrireLignes, nouveauFichier, present, statutVisualiseur, texte } from "./page.ts";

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

/** Real fund lines of 10 000 FCFA each (twelve by default), written straight into the local database. */
function lignesDeFonds(n = 12): Record<string, unknown>[] {
  return Array.from({ length: n }, (_, i) => {
    const instant = new Date(Date.UTC(2026, 10, 1 + (i % 28))).toISOString();
    return {
      id: randomUUID(),
      op_uuid: randomUUID(),
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      code_ligne: `FND-T-${String(i + 1).padStart(2, "0")}`,
      date_operation: `${String((i % 28) + 1).padStart(2, "0")}/11/2026`,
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

  it("closes the viewer", async () => {
    await cliquer(nav, "fermer-apercu");
    expect(await present(nav, "visualiseur-a4-interne")).toBe(false);
  });
});

/** Fund lines whose funder and use are texts no column is wide enough for. */
function lignesLongues(n: number): Record<string, unknown>[] {
  return lignesDeFonds(n).map((ligne, i) => ({
    ...ligne,
    code_ligne: `LNG-${String(i + 1).padStart(3, "0")}`,
    libelle_source: i % 2 ? "coordination@cliniquedroit.org" : "x".repeat(40) + "Anticonstitutionnellement" + "y".repeat(21),
    rubrique_sociale: "Désinstitutionnalisation",
    mode_reglement: "Virement projet",
  }));
}

describe("a long-cell statement in the desktop window: viewer, PDF and paper agree", () => {
  let session: SessionBureau;
  let nav: Navigateur;
  let documents = "";
  // The window's print operation writes its pages to this file instead of showing the dialog.
  const impression = () => fichierImpression(session.home);

  beforeAll(async () => {
    session = await demarrerBureau(homeTemporaire());
    nav = session.navigateur;
    documents = join(session.home, "Documents", DOSSIER_APP);
    await creerProprietaire(nav);
    await ecrireLignes(nav, "fonds_aide_juridique", lignesLongues(30));
    await ouvrirModule5(nav, "30 éléments");
    await cliquer(nav, "apercu-module5");
    await attendre(nav, "visualiseur-a4-interne");
    await cliquer(nav, "orientation-apercu-landscape");
  });

  it("shows as many sheets as the saved PDF has pages, every column on each", async () => {
    const total = Number(/sur (\d+)/.exec(await texte(nav, "doc-page-ind"))![1]);
    await capturer(nav, "bureau-visualiseur-cellules-longues-page-1");
    await cliquer(nav, "apercu-telecharger-pdf");
    await statutVisualiseur(nav, /^Fichier enregistré dans : /);
    const chemin = join(documents, await nouveauFichier(documents, /^module5-landscape-\d{13}\.pdf$/));
    expect(Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [chemin]).toString())![1])).toBe(total);
    execFileSync("pdftoppm", ["-r", "60", "-png", chemin, join(DOSSIER_CAPTURES, "pdf-cellules-longues")]);
    for (let page = 1; page <= total; page++) {
      const entetes: string[] = await nav.execute(() => [...document.querySelectorAll('[data-testid="apercu-feuille-a4"] th')].map((th) => th.textContent ?? ""));
      expect(entetes).toHaveLength(9);
      const lu = espaces(execFileSync("pdftotext", ["-f", String(page), "-l", String(page), chemin, "-"]).toString()).replace(/\s+/g, " ");
      for (const entete of ["N° pièce / ligne", "Montant exécuté", "Affectation", "Mode", "Statut"]) expect(lu).toContain(entete);
      if (page === total) {
        await capturer(nav, `bureau-visualiseur-cellules-longues-page-${page}`);
        expect(lu).toContain("TOTAL (30)");
        expect(lu).toContain("Fait à");
      } else {
        await cliquer(nav, "doc-page-suiv");
      }
    }
  });

  it("prints from \"Imprimer\" what the PDF shows: landscape pages, the header on each, \"Page k sur N\"", async () => {
    const total = Number(/sur (\d+)/.exec(await texte(nav, "doc-page-ind"))![1]);
    await cliquer(nav, "apercu-imprimer");
    await statutVisualiseur(nav, /^Aperçu d'impression A4 envoyé vers l'imprimante\. \(Paysage \(A4 horizontal\)\)$/);
    for (let i = 0; i < 100 && !existsSync(impression()); i++) await new Promise((r) => setTimeout(r, 200));
    const infos = execFileSync("pdfinfo", ["-f", "1", "-l", String(total), impression()]).toString();
    expect(Number(/Pages:\s+(\d+)/.exec(infos)![1])).toBe(total);
    const tailles = [...infos.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map(([, l, h]) => [Math.round(Number(l)), Math.round(Number(h))]);
    expect(tailles).toEqual(Array.from({ length: total }, () => [842, 595]));
    execFileSync("pdftoppm", ["-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", impression(), join(DOSSIER_CAPTURES, "impression-bureau-page-1")]);
    for (let page = 1; page <= total; page++) {
      const lu = espaces(execFileSync("pdftotext", ["-f", String(page), "-l", String(page), impression(), "-"]).toString()).replace(/\s+/g, " ");
      expect(lu).toContain(`A4 Paysage · Page ${page} sur ${total}`);
      expect(lu).toContain("N° pièce / ligne");
      expect(lu).toContain("Statut");
    }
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
      // 33 rows: more than one landscape page.
      await ecrireLignes(nav, "fonds_aide_juridique", lignesDeFonds(30));
      await ouvrirModule5(nav, "33 éléments");
      await cliquer(nav, "pdf-liste-mobile-module5");
      await attendre(nav, "visualiseur-a4-interne");
      const total = Number(/^Page 1 sur (\d+)$/.exec(await texte(nav, "doc-page-ind"))![1]);
      expect(total).toBeGreaterThan(1);
      await capturer(nav, "chromium-telephone-visualiseur-module5");
      for (let page = 2; page <= total; page++) await cliquer(nav, "doc-page-suiv");
      expect(await texte(nav, "doc-page-ind")).toBe(`Page ${total} sur ${total}`);
      expect(await (await nav.$('[data-testid="doc-page-suiv"]')).isEnabled()).toBe(false);
      await cliquer(nav, "apercu-telecharger-pdf");
      const nom = await nouveauFichier(telechargements, /^module5-landscape-\d{13}\.pdf$/);
      await statutVisualiseur(nav, /^Fichier « module5-landscape-\d{13}\.pdf » téléchargé\. \(Paysage/);
      // The downloaded PDF has the pages the viewer showed.
      expect(Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [join(telechargements, nom)]).toString())![1])).toBe(total);
      const textePdf = espaces(execFileSync("pdftotext", ["-layout", join(telechargements, nom), "-"]).toString());
      expect(textePdf).toContain("TOTAL (33)");
      expect(textePdf).toContain("785 000 FCFA");
    } finally {
      rmSync(telechargements, { recursive: true, force: true });
    }
  });
});
