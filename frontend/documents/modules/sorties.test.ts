import { beforeEach, describe, expect, it, vi } from "vitest";

const sorties = vi.hoisted(() => ({ exporterPdf: vi.fn(), imprimerDocument: vi.fn() }));
vi.mock("../a4/export.ts", () => ({ exporterPdf: sorties.exporterPdf }));
vi.mock("../a4/impression/imprimer.ts", () => ({ imprimerDocument: sorties.imprimerDocument }));

import { optionsTest } from "../a4/exemple-test.ts";
import {
  exporterDocumentModule,
  imprimerDocumentModule,
  nomFichierDocumentModule,
  nomFichierPartageModule,
} from "./sorties.ts";

describe("module document file names", () => {
  it.each([
    ["module5", "liste", "landscape", "module5-landscape-1767225600000.pdf", "module5-landscape.pdf"],
    ["module1", "fiche", "portrait", "module1-portrait-1767225600000.pdf", "module1-portrait.pdf"],
    ["module3", "vierge", "portrait", "fiche-vierge-module3-portrait-1767225600000.pdf", "fiche-vierge-module3-portrait.pdf"],
  ] as const)("%s %s %s", (moduleId, type, orientation, enregistre, partage) => {
    expect(nomFichierDocumentModule(moduleId, type, orientation, 1767225600000)).toBe(enregistre);
    expect(nomFichierPartageModule(moduleId, type, orientation)).toBe(partage);
  });
});

describe("module document messages", () => {
  beforeEach(() => {
    sorties.exporterPdf.mockReset();
    sorties.imprimerDocument.mockReset();
  });

  it.each([
    [{ ok: true, chemin: "/d/a.pdf", message: "Fichier enregistré dans : /d/a.pdf" }, "landscape", "Fichier enregistré dans : /d/a.pdf (Paysage (A4 horizontal))"],
    [{ ok: false, message: "Échec d'enregistrement Windows : disque plein" }, "portrait", "Échec d'enregistrement Windows : disque plein (Portrait (A4 vertical))"],
    [{ ok: true, message: "" }, "portrait", "Export PDF terminé (Portrait (A4 vertical))."],
    [{ ok: false, message: "" }, "landscape", "Échec de l'export PDF."],
  ] as const)("export %j in %s", async (resultat, orientation, attendu) => {
    sorties.exporterPdf.mockResolvedValue(resultat);
    await expect(exporterDocumentModule(optionsTest({ orientation }), "module5-x", true)).resolves.toBe(attendu);
    expect(sorties.exporterPdf).toHaveBeenCalledWith(expect.objectContaining({ orientation }), "module5-x", true);
  });

  it("reports a rendering failure", async () => {
    sorties.exporterPdf.mockRejectedValue(new Error("image illisible"));
    await expect(exporterDocumentModule(optionsTest(), "x", false)).resolves.toBe("Erreur export PDF : image illisible");
  });

  it.each([
    [{ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." }, "portrait", "Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))"],
    [{ ok: true, message: "" }, "landscape", "Impression prête (Paysage (A4 horizontal))."],
    [{ ok: false, message: "" }, "portrait", "Impression impossible."],
  ] as const)("print %j in %s", async (resultat, orientation, attendu) => {
    sorties.imprimerDocument.mockResolvedValue(resultat);
    await expect(imprimerDocumentModule(optionsTest({ orientation }))).resolves.toBe(attendu);
  });

  it("reports a print failure", async () => {
    sorties.imprimerDocument.mockRejectedValue(new Error("cadre refusé"));
    await expect(imprimerDocumentModule(optionsTest())).resolves.toBe("Erreur impression : cadre refusé");
  });
});
