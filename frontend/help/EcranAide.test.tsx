import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const sorties = vi.hoisted(() => ({ imprimerGuide: vi.fn(), enregistrerGuide: vi.fn() }));
vi.mock("./sorties.ts", () => sorties);

import { APPLICATION, MODULES, type ModuleDefinition } from "../config/index.ts";
import { STRUCTURE_TEST } from "../documents/a4/exemple-test.ts";
import { CLE_ORIENTATIONS } from "../documents/index.ts";
import { EcranAide, type ProprietesEcranAide } from "./EcranAide.tsx";

const tid = (id: string) => screen.getByTestId(id);
const existe = (id: string) => screen.queryByTestId(id) !== null;

function afficher(extra: Partial<ProprietesEcranAide> = {}) {
  const props: ProprietesEcranAide = {
    modules: MODULES,
    structure: STRUCTURE_TEST,
    onOuvrirModule: vi.fn(),
    onOuvrirFormation: vi.fn(),
    onOuvrirMisesAJour: vi.fn(),
    ...extra,
  };
  render(<EcranAide {...props} />);
  return props;
}

beforeEach(() => {
  localStorage.clear();
  sorties.imprimerGuide.mockReset();
  sorties.enregistrerGuide.mockReset();
});

afterEach(cleanup);

describe("help screen", () => {
  it("shows its heading, the guide and training buttons, and a tab per module after « Prise en main »", () => {
    const props = afficher();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(`Aide interactive hors ligne — ${APPLICATION.nom}`);
    expect(tid("ecran-aide").textContent).toContain("Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : +242 06 900 00 00");
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Prise en main", ...MODULES.map((m) => m.nomCourt)]);
    expect(tid("aide-onglet-demarrage").getAttribute("aria-selected")).toBe("true");
    fireEvent.click(tid("aide-ouvrir-formation"));
    expect(props.onOuvrirFormation).toHaveBeenCalledOnce();
  });

  it("starts on three cards, the updates button only where the update screen opens", () => {
    const props = afficher();
    const cartes = within(tid("aide-prise-en-main")).getAllByRole("heading").map((h) => h.textContent);
    expect(cartes).toEqual(["1. Travail 100 % hors ligne et données locales", "2. Mises à jour ponctuelles et journal des nouveautés", "3. Sauvegardes chiffrées et sécurité"]);
    expect(within(tid("aide-prise-en-main")).getByText("Paramètres").tagName).toBe("STRONG");
    fireEvent.click(tid("aide-ouvrir-mises-a-jour"));
    expect(props.onOuvrirMisesAJour).toHaveBeenCalledOnce();
    cleanup();
    afficher({ onOuvrirMisesAJour: undefined, onOuvrirFormation: undefined });
    expect(existe("aide-ouvrir-mises-a-jour")).toBe(false);
    expect(existe("aide-ouvrir-formation")).toBe(false);
  });

  it("shows a module's card on its tab, drawn as the selected one, and opens the module", () => {
    const module = MODULES[0]!;
    const props = afficher();
    fireEvent.click(tid(`aide-onglet-${module.id}`));
    expect(tid(`aide-onglet-${module.id}`).getAttribute("aria-selected")).toBe("true");
    expect(tid(`aide-onglet-${module.id}`).className).toContain("okavix-btn-primaire");
    expect(tid("aide-onglet-demarrage").className).not.toContain("okavix-btn-primaire");
    expect(existe("aide-prise-en-main")).toBe(false);
    const carte = tid(`aide-carte-${module.id}`);
    expect(carte.textContent).toContain(`Module : ${module.nom}`);
    expect(carte.textContent).toContain(`Objet géré : ${module.objetCentral} · Document associé : ${module.documents[0]!.nom}.`);
    const etapes = within(carte).getAllByRole("listitem").map((li) => li.textContent);
    expect(etapes).toHaveLength(4);
    expect(etapes[1]).toBe(`Renseignez les champs obligatoires : ${module.champs.filter((c) => c.obligatoire).map((c) => c.libelle).join(", ")}.`);
    fireEvent.click(tid(`aide-ouvrir-module-${module.id}`));
    expect(props.onOuvrirModule).toHaveBeenCalledWith(module.id);
  });

  it("names « Document A4 » for a module without documents", () => {
    const sansDocument: ModuleDefinition = { ...MODULES[1]!, documents: [] };
    afficher({ modules: [sansDocument] });
    fireEvent.click(tid(`aide-onglet-${sansDocument.id}`));
    expect(tid(`aide-carte-${sansDocument.id}`).textContent).toContain("Document associé : Document A4.");
  });
});

describe("the guide in the viewer", () => {
  it("opens in portrait over several pages, and turns to landscape without touching the stored preferences", () => {
    afficher();
    fireEvent.click(tid("aide-guide-pdf"));
    const feuille = () => tid("apercu-feuille-a4");
    expect(feuille().getAttribute("data-orientation")).toBe("portrait");
    expect(within(feuille()).getByRole("heading", { level: 2 }).textContent).toBe(`GUIDE D'UTILISATION HORS LIGNE — ${APPLICATION.nom.toUpperCase()}`);
    expect(tid("doc-page-ind").textContent).toMatch(/^Page 1 sur [2-9]$/);
    fireEvent.click(tid("orientation-apercu-landscape"));
    expect(feuille().getAttribute("data-orientation")).toBe("landscape");
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
  });

  it("shows the outcome of printing and saving, and returns to the screen when closed", async () => {
    sorties.imprimerGuide.mockResolvedValue("Impression prête.");
    sorties.enregistrerGuide.mockResolvedValue("Guide PDF enregistré.");
    afficher();
    fireEvent.click(tid("aide-guide-pdf"));
    await act(async () => fireEvent.click(tid("apercu-imprimer")));
    expect(screen.getByRole("status").textContent).toBe("Impression prête.");
    await act(async () => fireEvent.click(tid("apercu-telecharger-pdf")));
    expect(screen.getByRole("status").textContent).toBe("Guide PDF enregistré.");
    expect(sorties.enregistrerGuide).toHaveBeenCalledWith(expect.objectContaining({ reference: "AIDE-JVP", orientation: "portrait" }), false);
    fireEvent.click(tid("fermer-apercu"));
    expect(existe("visualiseur-a4-interne")).toBe(false);
    expect(existe("ecran-aide")).toBe(true);
  });
});
