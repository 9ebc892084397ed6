// @vitest-environment node
// Tables with hostile cells rendered to real PDFs and read back word by word (pdftotext -bbox):
// whatever a cell holds, every column stays on every page and no text runs past the page.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { moduleParId } from "../../config/index.ts";
import { composerDocumentModule, type FicheDocument } from "../modules/composition.ts";
import { STRUCTURE_TEST, documentJournalTest } from "./exemple-test.ts";
import { MARGES_PDF_PT } from "./geometrie.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { pagesAvecBoites, type PagePdf } from "./poppler-test.ts";
import { rendreOctetsPdf } from "./rendu.ts";
import type { OptionsDocument, Orientation } from "./types.ts";

const DELAI_TEST_MS = 120_000;
const module5 = moduleParId("module5")!;
const STRUCTURE = { ...STRUCTURE_TEST, devise: "FCFA" };
const UUID = "3f9c2b7e-8d41-4a6f-b0c5-1e2d3a4b5c6d";

const HOSTILES = {
  "a long e-mail": "coordination@cliniquedroit.org",
  "a long French word": "Désinstitutionnalisation",
  "an 86-character word": "x".repeat(40) + "Anticonstitutionnellement" + "y".repeat(21),
};

let dossier = "";
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-colonnes-"));
});
afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

async function pagesDe(nom: string, options: OptionsDocument): Promise<PagePdf[]> {
  const chemin = join(dossier, `${nom}.pdf`);
  writeFileSync(chemin, await rendreOctetsPdf(construireDefinitionPdf(options)));
  return pagesAvecBoites(chemin);
}

/** Every word of every header on every page, and nothing drawn past the right margin. */
function verifierColonnes(pages: readonly PagePdf[], entetes: readonly string[]): void {
  expect(pages.length).toBeGreaterThan(1);
  pages.forEach((page, i) => {
    const mots = new Set(page.mots.map((m) => m.texte));
    for (const entete of entetes) {
      for (const mot of entete.split(/\s+/)) expect(mots, `page ${i + 1}: "${mot}" of "${entete}"`).toContain(mot);
    }
    const bordDroit = page.largeur - MARGES_PDF_PT[2] + 0.5;
    const deborde = page.mots.filter((m) => m.xMax > bordDroit);
    expect(deborde, `page ${i + 1} runs past x = ${bordDroit}`).toEqual([]);
  });
}

/** 30 fund lines of 10 000 FCFA each, the hostile text as funder and as use. */
function fichesHostiles(hostile: string): FicheDocument[] {
  return Array.from({ length: 30 }, (_, i) => ({
    ...module5.exemples[0],
    id: `id-${i}`,
    code_ligne: `FND-${String(i + 1).padStart(3, "0")}`,
    libelle_source: hostile,
    rubrique_sociale: i % 2 ? hostile : "Transport clinique mobile",
    montant_attendu: 10000,
    montant_verse: 10000,
  }));
}

const ORIENTATIONS: Orientation[] = ["landscape", "portrait"];

describe("tables with hostile cells keep every column on the page", () => {
  const cas = Object.entries(HOSTILES).flatMap(([nom, hostile]) => ORIENTATIONS.map((orientation) => ({ nom, hostile, orientation })));

  it.each(cas)(
    "module5 statement with $nom in $orientation",
    async ({ hostile, orientation }) => {
      const options = composerDocumentModule({ module: module5, type: "liste", fiches: fichesHostiles(hostile), orientation, structure: STRUCTURE, date: "05/03/2026" });
      const pages = await pagesDe(`etat-${orientation}-${hostile.length}`, options);
      verifierColonnes(pages, options.entetes);
      const derniere = pages.at(-1)!.texte.replace(/[\u00a0\u202f]/g, " ");
      expect(derniere).toContain("TOTAL (30)");
      expect(derniere).toContain("300 000 FCFA");
    },
    DELAI_TEST_MS,
  );

  it.each(ORIENTATIONS)(
    "audit journal with record targets in %s",
    async (orientation) => {
      const lignes = Array.from({ length: 60 }, (_, i) => [
        `2026-03-05 08:${String(i).padStart(2, "0")}:00`,
        "proprietaire",
        "MODIFICATION_FICHE",
        `permanences_ecoute_juridique:${UUID}`,
        `${String(i).padStart(4, "0")}${"ab".repeat(6)}`,
      ]);
      const options = documentJournalTest(lignes, orientation);
      const pages = await pagesDe(`journal-${orientation}`, options);
      verifierColonnes(pages, options.entetes);
      // The long target is broken inside its column, never dropped.
      const texteComplet = pages.map((p) => p.mots.map((m) => m.texte).join("")).join("");
      expect(texteComplet).toContain("permanences_ecoute_juridique:");
    },
    DELAI_TEST_MS,
  );
});
