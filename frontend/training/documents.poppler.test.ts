// @vitest-environment node
// The certificate, the diploma and the answer key rendered with pdfmake and read back with poppler-utils; page
// images are left in build/pdf-apercus/ for a human look.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { APPLICATION, MODULES, moduleParId } from "../config/index.ts";
import { construireDefinitionPdf, rendrePdfBase64 } from "../documents/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../data/structure.ts";
import { genererQuestions } from "./questions.ts";
import { composerSujet } from "./sujets.ts";
import { appliquerTentative, type ResultatFormation } from "./evaluation.ts";
import { construireDefinitionTitre } from "./titrePdf.ts";
import { certificatDe, diplomeDe, type TitreOfficiel } from "./titres.ts";

const DELAI_OUTIL_MS = 30_000;
const DELAI_TEST_MS = 120_000;
const APERCUS = join(import.meta.dirname, "..", "..", "build", "pdf-apercus");
const APPRENANT = "Awa Mbemba-Ngoma";

let dossier = "";

function outil(nom: string, ...args: string[]): string {
  return execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS });
}

/** Writes the PDF, leaves its page image, and answers its text and page count. */
async function lirePdf(nom: string, titre: TitreOfficiel, orientation: "portrait" | "landscape" = "portrait") {
  return lireDefinition(nom, construireDefinitionTitre(titre, orientation));
}

async function lireDefinition(nom: string, definition: Parameters<typeof rendrePdfBase64>[0]): Promise<{ texte: string; pages: number; taille: string }> {
  const chemin = join(dossier, `${nom}.pdf`);
  writeFileSync(chemin, Buffer.from(await rendrePdfBase64(definition), "base64"));
  mkdirSync(APERCUS, { recursive: true });
  outil("pdftoppm", "-r", "70", "-png", chemin, join(APERCUS, nom));
  const info = outil("pdfinfo", chemin);
  return {
    texte: outil("pdftotext", "-layout", chemin, "-").replace(/\s+/g, " "),
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]),
    taille: /^Page size:\s+(\S+ x \S+) pts/m.exec(info)?.[1] ?? "",
  };
}

const reussite = (moduleId: string, jour: number): ResultatFormation =>
  appliquerTentative(undefined, { apprenantId: "compte-a", apprenantNom: APPRENANT, moduleId, note: 16, maintenant: new Date(2026, 10, jour, 9, 0, 0, 9430) });

beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), "okavix-titres-"));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

describe("certificate and diploma PDFs", () => {
  it(
    "prints a module certificate on one A4 page with its title, learner, mark, dates and reference",
    async () => {
      const titre = certificatDe(moduleParId("module1")!, reussite("module1", 3), APPRENANT);
      const { texte, pages, taille } = await lirePdf("certificat-module1", titre);
      expect(pages).toBe(1);
      expect(taille).toBe("595.28 x 841.89");
      for (const attendu of [
        "CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE",
        "Décerné à",
        APPRENANT,
        "Note 16/20",
        "(seuil requis : 14/20)",
        "Réf. : CERT-JVP-MODULE1-9430",
        "Réussite : 03/11/2026",
        "Délivré le : 03/11/2026",
        "Fait à Brazzaville, le 03/11/2026",
        "POUR OKAVIX",
        "Le Manager",
        "Réf. CERT-JVP-MODULE1-9430 · Page 1 sur 1",
        `${APPLICATION.nom} (v${APPLICATION.version})`,
      ]) {
        expect(texte).toContain(attendu);
      }
    },
    DELAI_TEST_MS,
  );

  it(
    "prints the diploma with the five-module course and the latest pass date, also in landscape on one page",
    async () => {
      const resultats = Object.fromEntries(MODULES.map((m, i) => [m.id, reussite(m.id, [4, 20, 7, 1, 9][i])]));
      const diplome = diplomeDe(MODULES, resultats, APPRENANT, new Date(2026, 11, 13, 10))!;
      const { texte, pages } = await lirePdf("diplome", diplome);
      expect(pages).toBe(1);
      expect(texte).toContain("DIPLÔME OFFICIEL OKAVIX DE FIN DE FORMATION");
      expect(texte).toContain(APPRENANT);
      expect(texte).toContain("Intégralité des 5 modules métier");
      expect(texte).toContain("20/11/2026 / 13/12/2026");
      const paysage = await lirePdf("diplome-paysage", diplome, "landscape");
      expect(paysage.pages).toBe(1);
      expect(paysage.taille).toBe("841.89 x 595.28");
    },
    DELAI_TEST_MS,
  );
});

describe("answer key PDF", () => {
  it(
    "marks the right option of each question and explains it, every question in the file",
    async () => {
      const module1 = moduleParId("module1")!;
      const corrige = composerSujet({
        type: "corrige",
        module: module1,
        questions: genererQuestions(module1),
        apprenant: APPRENANT,
        note: 16,
        structure: { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: "Clinique juridique de Poto-Poto" },
        date: "03/12/2026",
        orientation: "portrait",
      });
      const { texte } = await lireDefinition("corrige-module1", construireDefinitionPdf(corrige));
      expect(texte).toContain("CORRIGÉ OFFICIEL D'ÉVALUATION — PERMANENCES D'ÉCOUTE & ACCUEIL");
      expect(texte).toContain("Réf. : CORR-JVP-MODULE1");
      expect(texte).toContain("Note validée : 16/20");
      expect(texte).toContain("[X] Dossier d'accueil");
      expect(texte).toContain("Question 5/5");
      expect(texte).toContain("Bonne réponse : Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application");
    },
    DELAI_TEST_MS,
  );
});
