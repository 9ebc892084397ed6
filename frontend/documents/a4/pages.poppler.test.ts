// @vitest-environment node
// The viewer's pages are the paper's: for a set of documents rendered to real PDFs, the viewer's
// page count is pdfinfo's, each PDF page holds the rows the viewer shows on that sheet, the totals
// row and the signature share the last page, no page holds the signature alone, and a record
// sheet with long notes stays on one page (its text cut with "… (suite)" and continued after).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { moduleParId } from "../../config/index.ts";
import { composerDocumentModule, type FicheDocument } from "../modules/composition.ts";
import { paginer } from "../visualiseur/pagination.ts";
import { STRUCTURE_TEST, documentJournalTest } from "./exemple-test.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { nombrePagesPdf, outilPoppler, pagesAvecBoites } from "./poppler-test.ts";
import { rendreOctetsPdf } from "./rendu.ts";
import type { OptionsDocument, Orientation } from "./types.ts";

const DELAI_TEST_MS = 180_000;
const STRUCTURE = { ...STRUCTURE_TEST, devise: "FCFA" };
const module1 = moduleParId("module1")!;
const module5 = moduleParId("module5")!;

let dossier = "";
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-pages-"));
});
afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

/** Rows whose first cell is a code of its own ("R-001"…), so each PDF page tells which rows it holds. */
function fichesModule5(n: number, extra: Record<string, unknown> = {}): FicheDocument[] {
  return Array.from({ length: n }, (_, i) => ({ ...module5.exemples[i % 3], id: `id-${i}`, code_ligne: `R-${String(i + 1).padStart(3, "0")}`, ...extra }));
}

function fichesModule1(n: number): FicheDocument[] {
  return Array.from({ length: n }, (_, i) => ({ ...module1.exemples[i % module1.exemples.length], id: `id-${i}`, code_dossier: `R-${String(i + 1).padStart(3, "0")}` }));
}

function etat(module: typeof module5, fiches: FicheDocument[], orientation: Orientation): OptionsDocument {
  return composerDocumentModule({ module, type: "liste", fiches, orientation, structure: STRUCTURE, date: "05/03/2026" });
}

/** Rows on the viewer's first sheet of a long statement: a statement of exactly that many rows fills whole pages. */
function lignesPremierePage(orientation: Orientation): number {
  const { pages } = paginer(etat(module5, fichesModule5(200), orientation));
  return pages[0]!.fin - pages[0]!.debut;
}

const NOTES = Array.from({ length: 160 }, (_, i) => `Phrase ${i + 1} du récit de l'usager, consignée mot pour mot lors de la permanence.`).join(" ");

const DOCUMENTS: { nom: string; options: () => OptionsDocument }[] = [
  { nom: "short statement, landscape", options: () => etat(module5, fichesModule5(3), "landscape") },
  { nom: "12-row statement, portrait", options: () => etat(module5, fichesModule5(12), "portrait") },
  { nom: "36-row module1 statement, portrait", options: () => etat(module1, fichesModule1(36), "portrait") },
  { nom: "40-row statement, landscape", options: () => etat(module5, fichesModule5(40), "landscape") },
  { nom: "one exact page of rows, landscape", options: () => etat(module5, fichesModule5(lignesPremierePage("landscape")), "landscape") },
  { nom: "one exact page of rows, portrait", options: () => etat(module5, fichesModule5(lignesPremierePage("portrait")), "portrait") },
  { nom: "long cells, landscape", options: () => etat(module5, fichesModule5(30, { libelle_source: "x".repeat(86), rubrique_sociale: "Désinstitutionnalisation coordination@cliniquedroit.org" }), "landscape") },
  {
    nom: "audit journal, portrait",
    options: () =>
      documentJournalTest(
        Array.from({ length: 80 }, (_, i) => [
          `2026-03-05 08:${String(i % 60).padStart(2, "0")}:00`,
          "proprietaire",
          "MODIFICATION_FICHE",
          `permanences_ecoute_juridique:3f9c2b7e-8d41-4a6f-b0c5-1e2d3a4b5c${String(i).padStart(2, "0")}`,
          `R-${String(i + 1).padStart(3, "0")}`.padEnd(16, "a"),
        ]),
      ),
  },
];

const APERCUS = join(import.meta.dirname, "..", "..", "..", "build", "pdf-apercus");

/** Renders the PDF, and leaves its pages as PNG in build/pdf-apercus/ for a human look. */
async function rendre(nom: string, options: OptionsDocument): Promise<string> {
  const fichier = nom.replace(/\W+/g, "-");
  const chemin = join(dossier, `${fichier}.pdf`);
  writeFileSync(chemin, await rendreOctetsPdf(construireDefinitionPdf(options)));
  mkdirSync(APERCUS, { recursive: true });
  outilPoppler("pdftoppm", "-r", "50", "-png", chemin, join(APERCUS, `pages-${fichier}`));
  return chemin;
}

describe("the viewer shows the PDF's pages", () => {
  it.each(DOCUMENTS)(
    "$nom",
    async ({ nom, options: fabriquer }) => {
      const options = fabriquer();
      const { pages } = paginer(options);
      const chemin = await rendre(nom, options);
      expect(nombrePagesPdf(chemin)).toBe(pages.length);
      const pdf = pagesAvecBoites(chemin);
      const codes = (texte: string) => [...texte.matchAll(/\bR-(\d{3})/g)].map((m) => Number(m[1]) - 1);
      pages.forEach((page, i) => {
        // The same rows, in order, on the same page.
        const attendus = Array.from({ length: page.fin - page.debut }, (_, k) => page.debut + k);
        expect(codes(pdf[i]!.texte), `rows on page ${i + 1}`).toEqual(attendus);
      });
      const derniere = pdf.at(-1)!.texte;
      if (options.signable) {
        expect(derniere).toContain("Fait à");
        // The signature never stands alone: rows (and the totals when there are some) share its page.
        expect(pages.at(-1)!.fin).toBeGreaterThan(pages.at(-1)!.debut);
        if (options.ligneTotaux) expect(derniere).toContain("TOTAL (");
      }
      for (const page of pdf.slice(0, -1)) expect(page.texte).not.toContain("TOTAL (");
    },
    DELAI_TEST_MS,
  );

  it.each([
    ["portrait", NOTES, "Phrase 160 du"],
    ["landscape", NOTES, "Phrase 160 du"],
    ["portrait", `${"z".repeat(20000)}FIN`, "zzzFIN"],
  ] as const)(
    "a record sheet with long notes keeps to one page in %s, its text continued after",
    async (orientation, notes, fin) => {
      const fiche = { ...module1.exemples[0], id: "id-1", observations: notes };
      const options = composerDocumentModule({ module: module1, type: "fiche", fiches: [fiche], orientation, structure: STRUCTURE, date: "05/03/2026" });
      const { pages } = paginer(options);
      const chemin = await rendre(`fiche-${orientation}-${notes.length}`, options);
      expect(nombrePagesPdf(chemin)).toBe(pages.length);
      const pdf = pagesAvecBoites(chemin);
      // The whole sheet and its signature on page 1; only the continued text after it.
      expect(pdf[0]!.texte).toContain("Fait à Brazzaville");
      expect(pdf[0]!.texte).toContain("… (suite)");
      expect(pdf[1]!.texte).toContain("(suite)");
      expect(pages.slice(1).every((p) => !p.signature && p.paires[1] === p.paires[0])).toBe(true);
      // Nothing of the text is lost: its end is on the last page.
      expect(pdf.at(-1)!.mots.map((m) => m.texte).join("")).toContain(fin.replace(/\s/g, ""));
    },
    DELAI_TEST_MS,
  );
});
