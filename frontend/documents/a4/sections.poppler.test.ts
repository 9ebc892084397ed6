// @vitest-environment node
// Documents made of long text sections (guide, answer keys) rendered with pdfmake and read back
// with poppler: they continue on further pages, every paragraph printed once, nothing cut off.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { optionsTest } from "./exemple-test.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { rendreOctetsPdf } from "./rendu.ts";
import type { Orientation, SectionDocument } from "./types.ts";

const DELAI_OUTIL_MS = 30_000;
const DELAI_TEST_MS = 120_000;
let dossier = "";

beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-sections-"));
});

afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

function outil(nom: string, ...args: string[]): string {
  return execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS });
}

const PHRASE = "Renseignez les champs obligatoires puis enregistrez la fiche pour la retrouver hors ligne. ";

/** Paragraph j of section i ends with the marker "[i.j]" so that each one can be found in the text. */
function section(i: number, nbParagraphes: number, encadre?: SectionDocument["encadre"]): SectionDocument {
  return {
    titre: `Section ${i}`,
    paragraphes: Array.from({ length: nbParagraphes }, (_, j) => `${PHRASE.repeat(1 + (j % 4))}[${i}.${j}]`),
    points: [`Point final de la section ${i}.`],
    ...(encadre ? { encadre } : {}),
  };
}

describe("long documents of sections in PDF", () => {
  it.each([
    ["portrait", "portrait"],
    ["landscape", "landscape"],
  ] as const)(
    "continue on further pages in %s, a framed section longer than a page included",
    async (_nom, orientation: Orientation) => {
      const sections = [section(0, 70, "simple"), ...Array.from({ length: 12 }, (_, i) => section(i + 1, 5, i % 3 === 0 ? "juridique" : undefined))];
      const chemin = join(dossier, `guide-${orientation}.pdf`);
      writeFileSync(chemin, await rendreOctetsPdf(construireDefinitionPdf(optionsTest({ orientation, sections, signable: true }))));
      const pages = Number(/^Pages:\s+(\d+)/m.exec(outil("pdfinfo", chemin))?.[1]);
      expect(pages).toBeGreaterThan(3);

      const parPage = Array.from({ length: pages }, (_, p) => outil("pdftotext", "-f", String(p + 1), "-l", String(p + 1), chemin, "-"));
      const libelle = orientation === "landscape" ? "Paysage" : "Portrait";
      parPage.forEach((texte, p) => expect(texte).toContain(`A4 ${libelle} · Page ${p + 1} sur ${pages}`));
      // The long framed section reaches past its first page.
      expect(parPage[0]).toContain("[0.0]");
      expect(parPage[1]).toMatch(/\[0\.\d+\]/);

      const tout = parPage.join("\n");
      const marques = [...tout.matchAll(/\[(\d+)\.(\d+)\]/g)].map((m) => `${m[1]}.${m[2]}`);
      const attendues = sections.flatMap((s, i) => s.paragraphes.map((_, j) => `${i}.${j}`));
      expect(marques).toEqual(attendues);
      expect(tout.match(/Point final de la section \d+\./g)).toEqual(sections.map((_, i) => `Point final de la section ${i}.`));
      expect(parPage[pages - 1]).toContain("Fait à Brazzaville, le 05/03/2026");
    },
    DELAI_TEST_MS,
  );
});
