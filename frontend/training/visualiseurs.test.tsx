import { afterEach, describe, expect, it, vi } from "vitest";

const appels = vi.hoisted(() => ({
  enregistrerFichier: vi.fn(),
  rendrePdfBase64: vi.fn(),
  exporterPdf: vi.fn(),
  imprimerHtml: vi.fn(),
}));
vi.mock("../native/fichiers.ts", async (original) => ({ ...(await original<object>()), enregistrerFichier: appels.enregistrerFichier }));
vi.mock("../documents/index.ts", async (original) => ({
  ...(await original<object>()),
  rendrePdfBase64: appels.rendrePdfBase64,
  exporterPdf: appels.exporterPdf,
  imprimerHtml: appels.imprimerHtml,
}));

import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { moduleParId } from "../config/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../data/structure.ts";
import { appliquerTentative } from "./evaluation.ts";
import { genererQuestions } from "./questions.ts";
import { certificatDe } from "./titres.ts";
import { VisualiseurSujet } from "./VisualiseurSujet.tsx";
import { VisualiseurTitre } from "./VisualiseurTitre.tsx";

const module1 = moduleParId("module1")!;
const resultat = appliquerTentative(undefined, { apprenantId: "a", apprenantNom: "Awa", moduleId: "module1", note: 16, maintenant: new Date(2026, 11, 3, 9, 0, 0, 9430) });
const statut = () => screen.getByTestId("barre-doc-inferieure").querySelector('[role="status"]')?.textContent;

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("certificate in the viewer", () => {
  it.each([
    ["apercu-telecharger-pdf", false, "Titre PDF enregistré."],
    ["apercu-ouvrir-externe", true, "Titre PDF ouvert."],
  ])("%s saves Certificat-OKAVIX-{reference}.pdf (open after: %s) and says %s when the save says nothing", async (bouton, ouvrirApres, message) => {
    appels.rendrePdfBase64.mockResolvedValue("JVBERi0=");
    appels.enregistrerFichier.mockResolvedValue({ ok: true, message: "" });
    render(<VisualiseurTitre titre={certificatDe(module1, resultat, "Awa")} onFermer={() => undefined} />);
    if (bouton === "apercu-ouvrir-externe") fireEvent.click(screen.getByTestId("doc-menu-plus-actions"));
    fireEvent.click(screen.getByTestId(bouton));
    await waitFor(() => expect(statut()).toBe(message));
    expect(appels.enregistrerFichier).toHaveBeenCalledWith({
      nomFichier: "Certificat-OKAVIX-CERT-JVP-MODULE1-9430.pdf",
      typeMime: "application/pdf",
      contenuBase64: "JVBERi0=",
      ouvrirApres,
    });
  });

  it("reports a rendering failure, and prints its own page in the orientation chosen", async () => {
    appels.rendrePdfBase64.mockRejectedValue(new Error("police absente"));
    appels.imprimerHtml.mockResolvedValue({ ok: true, message: "" });
    render(<VisualiseurTitre titre={certificatDe(module1, resultat, "Awa")} onFermer={() => undefined} />);
    fireEvent.click(screen.getByTestId("apercu-telecharger-pdf"));
    await waitFor(() => expect(statut()).toBe("Erreur export PDF : police absente"));
    expect(appels.enregistrerFichier).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId("orientation-apercu-landscape"));
    expect(screen.getByTestId("apercu-feuille-a4").getAttribute("data-orientation")).toBe("landscape");
    fireEvent.click(screen.getByTestId("apercu-imprimer"));
    await waitFor(() => expect(statut()).toBe("Impression du titre officiel prête."));
    expect(appels.imprimerHtml.mock.calls[0][0]).toContain("size: A4 landscape");
  });
});

describe("subject in the viewer", () => {
  it("opens in portrait, switches to landscape and saves sujet-module1-jvp.pdf", async () => {
    appels.exporterPdf.mockResolvedValue({ ok: true, message: "" });
    render(
      <VisualiseurSujet
        type="sujet"
        module={module1}
        questions={genererQuestions(module1)}
        apprenant="Awa"
        structure={STRUCTURE_PAR_DEFAUT}
        maintenant={new Date(2026, 11, 3)}
        onFermer={() => undefined}
      />,
    );
    expect(screen.getByTestId("apercu-feuille-a4").getAttribute("data-orientation")).toBe("portrait");
    fireEvent.click(screen.getByTestId("orientation-apercu-landscape"));
    fireEvent.click(screen.getByTestId("apercu-telecharger-pdf"));
    await waitFor(() => expect(statut()).toBe("Document PDF enregistré."));
    const [options, nom, ouvrirApres] = appels.exporterPdf.mock.calls[0];
    expect([options.orientation, options.reference, options.signable, options.entetes, nom, ouvrirApres]).toEqual([
      "landscape",
      "SUJ-JVP-MODULE1",
      false,
      [],
      "sujet-module1-jvp.pdf",
      false,
    ]);
  });
});
