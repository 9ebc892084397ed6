// @vitest-environment node
// Renders real PDFs with pdfmake and reads them back with poppler-utils (pdfinfo, pdftotext,
// pdffonts); also leaves page previews in build/pdf-apercus/ for a human look.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { moduleParId } from "../../config/index.ts";
import { composerDocumentModule, type FicheDocument } from "../modules/composition.ts";
import { JPEG_1PX, PNG_1PX, STRUCTURE_TEST } from "./exemple-test.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { rendreOctetsPdf } from "./rendu.ts";
import type { OptionsDocument } from "./types.ts";

const DELAI_OUTIL_MS = 30_000;
const DELAI_TEST_MS = 120_000;
const APERCUS = join(import.meta.dirname, "..", "..", "..", "build", "pdf-apercus");

const module5 = moduleParId("module5")!;
const STRUCTURE = {
  ...STRUCTURE_TEST,
  devise: "FCFA",
  afficherLogo: true,
  logoDataUrl: PNG_1PX,
  apposerSignature: true,
  signatureDataUrl: PNG_1PX,
  apposerCachet: true,
  cachetDataUrl: JPEG_1PX,
};
const exemples: FicheDocument[] = module5.exemples.map((v, i) => ({ ...v, id: `id-${i + 1}` }));

let dossier = "";

function outil(nom: string, ...args: string[]): string {
  return execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS });
}

async function ecrirePdf(nom: string, options: OptionsDocument): Promise<string> {
  const chemin = join(dossier, `${nom}.pdf`);
  writeFileSync(chemin, await rendreOctetsPdf(construireDefinitionPdf(options)));
  return chemin;
}

function info(chemin: string): { pages: number; taille: string } {
  const texte = outil("pdfinfo", chemin);
  return { pages: Number(/^Pages:\s+(\d+)/m.exec(texte)?.[1]), taille: /^Page size:\s+(\S+ x \S+) pts/m.exec(texte)?.[1] ?? "" };
}

function texte(chemin: string, page?: number): string {
  const pages = page ? ["-f", String(page), "-l", String(page)] : [];
  return outil("pdftotext", "-layout", ...pages, chemin, "-");
}

function apercu(chemin: string, nom: string): void {
  mkdirSync(APERCUS, { recursive: true });
  outil("pdftoppm", "-r", "60", "-png", chemin, join(APERCUS, nom));
}

beforeAll(() => {
  for (const nom of ["pdfinfo", "pdftotext", "pdffonts", "pdftoppm"]) {
    try {
      execFileSync(nom, ["-v"], { stdio: "ignore", timeout: DELAI_OUTIL_MS });
    } catch {
      throw new Error(`${nom} est introuvable : installez poppler-utils (make deps).`);
    }
  }
  dossier = mkdtempSync(join(tmpdir(), "okavix-pdf-"));
});

afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

describe("PDF files read back with poppler", () => {
  it(
    "list statement of module5 in landscape: A4 landscape, one page, totals, footer, fonts embedded",
    async () => {
      const options = composerDocumentModule({ module: module5, type: "liste", fiches: exemples, orientation: "landscape", structure: STRUCTURE, date: "05/03/2026" });
      const chemin = await ecrirePdf("etat-paysage", options);
      expect(info(chemin)).toEqual({ pages: 1, taille: "841.89 x 595.28" });
      const lu = texte(chemin);
      for (const attendu of [
        "ÉTAT — SUBVENTIONS ONG & FONDS D'APPUI LÉGAL",
        "TOTAL (3)",
        "300 000 FCFA",
        "485 000 FCFA",
        "340 000 FCFA",
        "145 000 FCFA",
        "Date : 05/03/2026",
        "A4 Paysage · Page 1 sur 1",
        "Fait à Brazzaville, le 05/03/2026",
      ]) {
        expect(lu).toContain(attendu);
      }
      const polices = outil("pdffonts", chemin);
      for (const police of ["Roboto-Regular", "Roboto-Medium", "Roboto-Italic"]) {
        expect(polices).toMatch(new RegExp(`\\+${police}\\s.*\\syes\\s+yes\\s+yes`));
      }
      apercu(chemin, "etat-module5-paysage");
    },
    DELAI_TEST_MS,
  );

  it(
    "record sheet in portrait: A4 portrait, reference, upper-case accented title, signature",
    async () => {
      const options = composerDocumentModule({ module: module5, type: "fiche", fiches: [exemples[0]], orientation: "portrait", structure: STRUCTURE, date: "05/03/2026" });
      const chemin = await ecrirePdf("fiche-portrait", options);
      expect(info(chemin)).toEqual({ pages: 1, taille: "595.28 x 841.89" });
      const lu = texte(chemin);
      for (const attendu of ["LIGNE DE FONDS SOCIAL", "Réf. : FND-JVP-01", "300 000 FCFA", "JUSTIFICATIFS & IMPACT SOCIAL", "Signature importée", "A4 Portrait · Page 1 sur 1"]) {
        expect(lu).toContain(attendu);
      }
      apercu(chemin, "fiche-module5-portrait");
    },
    DELAI_TEST_MS,
  );

  it(
    "blank entry form in landscape: numbered rows, no signature",
    async () => {
      const options = composerDocumentModule({ module: module5, type: "vierge", fiches: [], orientation: "landscape", structure: STRUCTURE, date: "05/03/2026" });
      const chemin = await ecrirePdf("vierge-paysage", options);
      expect(info(chemin)).toEqual({ pages: 1, taille: "841.89 x 595.28" });
      const lu = texte(chemin);
      expect(lu).toContain("FICHE DE SAISIE VIERGE — SUBVENTIONS ONG & FONDS D'APPUI LÉGAL");
      expect(lu).toContain("Réf. app");
      // pdftotext may drop the space inside the box "[ ]".
      expect(lu).toMatch(/^\s*10\s+\[ ?\]/m);
      expect(lu).not.toContain("Fait à");
      apercu(chemin, "fiche-vierge-module5-paysage");
    },
    DELAI_TEST_MS,
  );

  it(
    "a long statement spans pages, repeats its header and numbers every page out of the total",
    async () => {
      const fiches = Array.from({ length: 120 }, (_, i) => ({ ...exemples[i % 3], id: `id-${i}`, code_ligne: `FND-${String(i + 1).padStart(3, "0")}` }));
      const options = composerDocumentModule({ module: module5, type: "liste", fiches, orientation: "portrait", structure: STRUCTURE, date: "05/03/2026" });
      const chemin = await ecrirePdf("etat-long", options);
      const { pages } = info(chemin);
      expect(pages).toBeGreaterThan(2);
      for (let page = 1; page <= Math.min(pages, 10); page++) {
        const lu = texte(chemin, page);
        expect(lu).toContain(`A4 Portrait · Page ${page} sur ${pages}`);
        expect(lu).toContain("N° pièce / ligne");
      }
      expect(texte(chemin, pages)).toContain("TOTAL (120)");
      expect(texte(chemin, 1)).not.toContain("TOTAL (120)");
    },
    DELAI_TEST_MS,
  );
});
