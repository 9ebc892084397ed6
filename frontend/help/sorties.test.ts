import { beforeEach, describe, expect, it, vi } from "vitest";

const documents = vi.hoisted(() => ({ exporterPdf: vi.fn(), imprimerDocument: vi.fn() }));
vi.mock("../documents/index.ts", () => documents);

import { optionsTest } from "../documents/a4/exemple-test.ts";
import { enregistrerGuide, imprimerGuide } from "./sorties.ts";

const options = optionsTest();

beforeEach(() => {
  documents.exporterPdf.mockReset();
  documents.imprimerDocument.mockReset();
});

describe("guide outputs", () => {
  it.each([
    ["the routine's message", { ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." }, "Aperçu d'impression A4 envoyé vers l'imprimante."],
    ["a success without message", { ok: true, message: "" }, "Impression prête."],
    ["a failure without message", { ok: false, message: "" }, "Impression impossible."],
    ["an exception", new Error("cadre"), "Impression impossible."],
  ])("printing reports %s", async (_nom, resultat, attendu) => {
    if (resultat instanceof Error) documents.imprimerDocument.mockRejectedValue(resultat);
    else documents.imprimerDocument.mockResolvedValue(resultat);
    expect(await imprimerGuide(options)).toBe(attendu);
    expect(documents.imprimerDocument).toHaveBeenCalledWith(options);
  });

  it.each([
    ["the routine's message", { ok: true, chemin: "/d/Guide-Aide-jvp.pdf", message: "Fichier enregistré dans : /d/Guide-Aide-jvp.pdf" }, "Fichier enregistré dans : /d/Guide-Aide-jvp.pdf"],
    ["a success without message", { ok: true, chemin: "", message: "" }, "Guide PDF enregistré."],
    ["a failure without message", { ok: false, chemin: "", message: "" }, "Échec de l'export PDF."],
    ["a rendering failure", new Error("pdfmake"), "Échec de l'export PDF."],
  ])("saving reports %s", async (_nom, resultat, attendu) => {
    if (resultat instanceof Error) documents.exporterPdf.mockRejectedValue(resultat);
    else documents.exporterPdf.mockResolvedValue(resultat);
    expect(await enregistrerGuide(options, true)).toBe(attendu);
    expect(documents.exporterPdf).toHaveBeenCalledWith(options, "Guide-Aide-jvp.pdf", true);
  });
});
