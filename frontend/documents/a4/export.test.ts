import { beforeEach, describe, expect, it, vi } from "vitest";

const rendu = vi.hoisted(() => ({ rendrePdfBase64: vi.fn() }));
const fichiers = vi.hoisted(() => ({ enregistrerFichier: vi.fn() }));
vi.mock("./rendu.ts", () => rendu);
vi.mock("../../native/fichiers.ts", () => fichiers);

import { optionsTest } from "./exemple-test.ts";
import { exporterPdf, nomFichierPdf } from "./export.ts";

describe("PDF export", () => {
  beforeEach(() => {
    rendu.rendrePdfBase64.mockReset().mockResolvedValue("JVBERi0=");
    fichiers.enregistrerFichier.mockReset().mockResolvedValue({ ok: true, chemin: "/d/x.pdf", message: "Fichier enregistré dans : /d/x.pdf" });
  });

  it.each([
    ["module5-portrait-1", "module5-portrait-1.pdf"],
    ["rapport.pdf", "rapport.pdf"],
    ["RAPPORT.PDF", "RAPPORT.PDF"],
    ["etat.pdf.txt", "etat.pdf.txt.pdf"],
    ["fiche.pd", "fiche.pd.pdf"],
  ])("%s is saved as %s", (nom, attendu) => {
    expect(nomFichierPdf(nom)).toBe(attendu);
  });

  it("renders the document and saves it as a PDF, opening it when asked", async () => {
    const resultat = await exporterPdf(optionsTest({ orientation: "landscape" }), "etat", true);
    expect(resultat).toEqual({ ok: true, chemin: "/d/x.pdf", message: "Fichier enregistré dans : /d/x.pdf" });
    expect(rendu.rendrePdfBase64.mock.calls[0][0]).toMatchObject({ pageOrientation: "landscape", pageSize: "A4" });
    expect(fichiers.enregistrerFichier).toHaveBeenCalledWith({
      nomFichier: "etat.pdf",
      typeMime: "application/pdf",
      contenuBase64: "JVBERi0=",
      ouvrirApres: true,
    });
  });

  it("passes a failed save on as its result", async () => {
    fichiers.enregistrerFichier.mockResolvedValue({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
    await expect(exporterPdf(optionsTest(), "x.pdf", false)).resolves.toEqual({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
  });

  it("rejects when rendering fails, without saving anything", async () => {
    rendu.rendrePdfBase64.mockRejectedValue(new Error("image illisible"));
    await expect(exporterPdf(optionsTest(), "x", false)).rejects.toThrow("image illisible");
    expect(fichiers.enregistrerFichier).not.toHaveBeenCalled();
  });
});
