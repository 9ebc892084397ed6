// @vitest-environment node
// The guide rendered to PDF with pdfmake and read back with poppler; its pages are left as PNG
// files in build/pdf-apercus/ for a human look.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { APPLICATION, MODULES } from "../config/index.ts";
import { STRUCTURE_TEST } from "../documents/a4/exemple-test.ts";
import { construireDefinitionPdf } from "../documents/a4/pdf/definition.ts";
import { rendreOctetsPdf } from "../documents/a4/rendu.ts";
import type { Orientation } from "../documents/index.ts";
import { composerGuide } from "./guide.ts";

const DELAI_OUTIL_MS = 30_000;
const DELAI_TEST_MS = 120_000;
const APERCUS = join(import.meta.dirname, "..", "..", "build", "pdf-apercus");
let dossier = "";

beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-guide-"));
});

afterAll(() => {
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

const outil = (nom: string, ...args: string[]) => execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS });

describe("the guide in PDF", () => {
  it.each([
    ["portrait", "portrait", "Portrait", "595.28 x 841.89"],
    ["landscape", "landscape", "Paysage", "841.89 x 595.28"],
  ] as const)(
    "holds every section in %s, on as many A4 pages as it needs",
    async (_nom, orientation: Orientation, libelle, taille) => {
      const chemin = join(dossier, `guide-${orientation}.pdf`);
      const options = composerGuide({ modules: MODULES, structure: STRUCTURE_TEST, orientation, date: "12/12/2026" });
      writeFileSync(chemin, await rendreOctetsPdf(construireDefinitionPdf(options)));
      const infos = outil("pdfinfo", chemin);
      expect(infos).toMatch(new RegExp(`Page size:\\s+${taille} pts \\(A4\\)`));
      const pages = Number(/^Pages:\s+(\d+)/m.exec(infos)?.[1]);
      expect(pages).toBeGreaterThan(1);
      // Text without layout: each line of the PDF as it flows.
      const lu = outil("pdftotext", chemin, "-").replace(/\s+/g, " ");
      for (const attendu of [
        `GUIDE D'UTILISATION HORS LIGNE — ${APPLICATION.nom.toUpperCase()}`,
        `Manuel pratique pas-à-pas · Version ${APPLICATION.version}`,
        "Réf. : AIDE-JVP",
        "Date : 12/12/2026",
        "Aucune connexion Internet n'est demandée pour saisir vos fiches",
        "Ouvrez « Mises à jour & Nouveautés » quand vous le souhaitez",
        ...MODULES.map((m) => `Module : ${m.nom} (${m.objetCentral})`),
        `A4 ${libelle} · Page ${pages} sur ${pages}`,
      ]) {
        expect(lu).toContain(attendu);
      }
      expect(lu.match(/Utilisez « Fiche vierge » en tête de liste/g)).toHaveLength(MODULES.length);
      expect(lu).not.toContain("Signature et cachet");
      mkdirSync(APERCUS, { recursive: true });
      outil("pdftoppm", "-r", "60", "-png", chemin, join(APERCUS, `guide-${orientation}`));
    },
    DELAI_TEST_MS,
  );
});
