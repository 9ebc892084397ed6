// @vitest-environment node
// The print page as a real browser prints it: Chromium prints it to PDF, poppler reads it back.
// Checks the page size, the header repeated on every page and page numbers out of the real total.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { moduleParId } from "../../../config/index.ts";
import { composerDocumentModule } from "../../modules/composition.ts";
import { STRUCTURE_TEST } from "../exemple-test.ts";
import { geometrie } from "../geometrie.ts";
import { pagesAvecBoites, type MotPdf, type PagePdf } from "../poppler-test.ts";
import type { Orientation } from "../types.ts";
import { pageImpression } from "./page.ts";

const CHROMIUM = "/usr/bin/chromium";
const DELAI_OUTIL_MS = 90_000;
const DELAI_TEST_MS = 180_000;
let dossier = "";

beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-impression-"));
});

afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

function imprimerAvecChromium(nom: string, html: string): string {
  const page = join(dossier, `${nom}.html`);
  const pdf = join(dossier, `${nom}.pdf`);
  writeFileSync(page, html);
  execFileSync(
    CHROMIUM,
    [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      `--user-data-dir=${join(dossier, `profil-${nom}`)}`,
      "--no-pdf-header-footer",
      `--print-to-pdf=${pdf}`,
      `file://${page}`,
    ],
    { stdio: "ignore", timeout: DELAI_OUTIL_MS },
  );
  return pdf;
}

const outil = (nom: string, ...args: string[]) => execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS });

describe("print page printed by Chromium", () => {
  it.each([
    ["portrait", 595, 842],
    ["landscape", 842, 595],
  ] as const)(
    "%s: every page carries the table header and its number out of the real total",
    (orientation: Orientation, largeur, hauteur) => {
      const module5 = moduleParId("module5")!;
      const fiches = Array.from({ length: 90 }, (_, i) => ({ ...module5.exemples[i % 3], id: `id-${i}`, code_ligne: `FND-${i + 1}` }));
      const options = composerDocumentModule({ module: module5, type: "liste", fiches, orientation, structure: STRUCTURE_TEST, date: "05/03/2026" });
      const pdf = imprimerAvecChromium(orientation, pageImpression(options));
      const info = outil("pdfinfo", pdf);
      const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
      const [, l, h] = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info) ?? [];
      // Chromium rounds A4 to whole hundredths of a millimetre in its own way: within a point.
      expect(Math.abs(Number(l) - largeur)).toBeLessThan(1);
      expect(Math.abs(Number(h) - hauteur)).toBeLessThan(1);
      expect(pages).toBeGreaterThan(1);
      for (let page = 1; page <= Math.min(pages, 12); page++) {
        // Table cells wrap: compare texts with their line breaks as spaces.
        const texte = outil("pdftotext", "-f", String(page), "-l", String(page), pdf, "-").replace(/\s+/g, " ");
        expect(texte).toContain(`Page ${page} sur ${pages}`);
        expect(texte).toContain("N° pièce / ligne");
        // Words and dates wrap between words only, never inside one.
        expect(texte).toContain("Date opération");
        expect(texte).toMatch(/\b\d{2}\/11\/2026\b/);
      }
      expect(outil("pdftotext", pdf, "-")).not.toMatch(/Page 1 sur 1\b/);
      expect(outil("pdftotext", "-f", String(pages), "-l", String(pages), pdf, "-").replace(/\s+/g, " ")).toContain("TOTAL (90)");
    },
    DELAI_TEST_MS,
  );
});

const POINTS_PAR_MM = 72 / 25.4;

describe("print page with hostile cells printed by Chromium", () => {
  const module5 = moduleParId("module5")!;
  const HOSTILES = ["coordination@cliniquedroit.org", "Désinstitutionnalisation", "x".repeat(40) + "Anticonstitutionnellement" + "y".repeat(21)];
  const cas = HOSTILES.flatMap((hostile) => (["landscape", "portrait"] as const).map((orientation) => ({ hostile, orientation })));

  it.each(cas)(
    "$orientation with $hostile: every header on every page, nothing past the margin",
    ({ hostile, orientation }) => {
      const fiches = Array.from({ length: 30 }, (_, i) => ({
        ...module5.exemples[0],
        id: `id-${i}`,
        code_ligne: `FND-${i + 1}`,
        libelle_source: hostile,
        rubrique_sociale: i % 2 ? hostile : "Transport clinique mobile",
      }));
      const options = composerDocumentModule({ module: module5, type: "liste", fiches, orientation, structure: STRUCTURE_TEST, date: "05/03/2026" });
      const pdf = imprimerAvecChromium(`hostile-${orientation}-${hostile.length}`, pageImpression(options));
      const pages = pagesAvecBoites(pdf);
      expect(pages.length).toBeGreaterThan(1);
      const marge = geometrie(orientation).margeCssMm * POINTS_PAR_MM;
      // The page number sits in the bottom margin box, beside the content: only the content counts
      // (glyph boxes may pass the margin by a fraction of a point).
      const horsContenu = (m: MotPdf, page: PagePdf) => m.xMax > page.largeur - marge + 1.5 && m.yMin < page.hauteur - marge;
      pages.forEach((page, i) => {
        const mots = new Set(page.mots.map((m) => m.texte));
        for (const entete of options.entetes) {
          for (const mot of entete.split(/\s+/)) expect(mots, `page ${i + 1}: "${mot}" of "${entete}"`).toContain(mot);
        }
        expect(page.mots.filter((m) => horsContenu(m, page)), `page ${i + 1}`).toEqual([]);
      });
      // The totals and the signature share the last page.
      expect(pages.at(-1)!.texte).toContain("TOTAL (30)");
      expect(pages.at(-1)!.texte).toContain("Fait à");
    },
    DELAI_TEST_MS,
  );
});
