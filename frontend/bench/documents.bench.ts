// @vitest-environment node
// Figures for the documents: the first PDF (pdfmake and its fonts loaded), then the PDF of a
// 1,000-row landscape list statement (composition, definition and rendering with pdfmake).
// Prints timings only; nothing here asserts anything about time.
import { bench, describe } from "vitest";
import { moduleParId } from "../config/index.ts";
import { genererPdfBase64 } from "../documents/a4/export.ts";
import { composerDocumentModule } from "../documents/modules/composition.ts";

const LIGNES = 1000;
const PEU = { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 } as const;
const UNE_FOIS = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 } as const;

const module5 = moduleParId("module5")!;
const STRUCTURE = { nomOrganisme: "Clinique juridique", mentionsDroite: "République du Congo\nDevise : FCFA (XAF)", devise: "FCFA", villeSignature: "Brazzaville" };
const fiches = Array.from({ length: LIGNES }, (_, i) => ({ ...module5.exemples[i % 3], id: `id-${i}`, code_ligne: `FND-${String(i + 1).padStart(4, "0")}` }));

function etat(nombre: number) {
  return composerDocumentModule({ module: module5, type: "liste", fiches: fiches.slice(0, nombre), orientation: "landscape", structure: STRUCTURE, date: "05/03/2026" });
}

describe("documents", () => {
  bench("first PDF after start (loads pdfmake and its fonts), 3-row statement", async () => {
    await genererPdfBase64(etat(3));
  }, UNE_FOIS);

  bench(`PDF of a ${LIGNES}-row landscape list statement`, async () => {
    await genererPdfBase64(etat(LIGNES));
  }, PEU);
});
