import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const natif = vi.hoisted(() => ({ partagerFichier: vi.fn() }));
vi.mock("../../native/fichiers.ts", () => natif);

import { optionsTest, tableauTest } from "../a4/exemple-test.ts";
import type { OptionsDocument } from "../a4/types.ts";
import { paginer } from "./pagination.ts";
import { Visualiseur, type ProprietesVisualiseur } from "./Visualiseur.tsx";

const tid = (id: string) => screen.getByTestId(id);
const existe = (id: string) => screen.queryByTestId(id) !== null;

let largeurScene = 1600;
let hauteurScene = 900;

function proprietes(options: OptionsDocument, extra: Partial<ProprietesVisualiseur> = {}): ProprietesVisualiseur {
  return {
    options,
    typeDocument: "liste",
    onOrientation: vi.fn(),
    onImprimer: vi.fn(),
    onEnregistrerPdf: vi.fn(),
    onFermer: vi.fn(),
    ...extra,
  };
}

function afficher(options: OptionsDocument, extra: Partial<ProprietesVisualiseur> = {}) {
  const props = proprietes(options, extra);
  const rendu = render(<Visualiseur {...props} />);
  return { props, rerender: (p: Partial<ProprietesVisualiseur>) => rendu.rerender(<Visualiseur {...props} {...p} />) };
}

/** A promise the test settles itself. */
function attente<T = void>() {
  let resoudre!: (v: T) => void;
  let rejeter!: (e: unknown) => void;
  const promesse = new Promise<T>((r, j) => {
    resoudre = r;
    rejeter = j;
  });
  return { promesse, resoudre, rejeter };
}

const lignesAffichees = () => within(tid("apercu-feuille-a4")).queryAllByRole("row").length - 1;

beforeEach(() => {
  largeurScene = 1600;
  hauteurScene = 900;
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("okavix-visualiseur-scene") ? largeurScene : 0;
  });
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("okavix-visualiseur-scene") ? hauteurScene : 0;
  });
  natif.partagerFichier.mockReset();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__okavixBackHandled;
});

describe("viewer dialog", () => {
  it("is a named full-window dialog with its bars, sheet and identifiers", () => {
    afficher(optionsTest({ titre: "État — Fonds", ...tableauTest(3, 6) }), { genererPdf: vi.fn(), onOuvrirExterne: vi.fn() });
    const dialogue = screen.getByRole("dialog", { name: "Visualiseur PDF A4 : État — Fonds" });
    expect(dialogue.dataset.testid).toBe("visualiseur-a4-interne");
    expect(dialogue.getAttribute("data-pdf-source")).toBe("a4-proportionnel");
    for (const id of [
      "barre-doc-superieure",
      "barre-doc-zoom",
      "orientation-apercu-portrait",
      "orientation-apercu-landscape",
      "doc-zoom-moins",
      "doc-zoom-pct",
      "doc-zoom-plus",
      "doc-zoom-fit",
      "doc-zoom-page",
      "doc-plein-ecran",
      "doc-page-prec",
      "doc-page-ind",
      "doc-page-suiv",
      "doc-a4-header-3col",
      "barre-doc-inferieure",
      "apercu-imprimer",
      "apercu-telecharger-pdf",
      "apercu-partager",
      "doc-menu-plus-actions",
    ]) {
      expect(existe(id), id).toBe(true);
    }
    expect(screen.getByRole("button", { name: "Retour à l'écran précédent" }).dataset.testid).toBe("doc-btn-retour");
    expect(screen.getByRole("button", { name: "Fermer le visualiseur documentaire" }).dataset.testid).toBe("fermer-apercu");
    expect(screen.getByRole("radiogroup", { name: "Orientation A4" })).toBeTruthy();
    expect(tid("apercu-feuille-a4").dataset.orientation).toBe("portrait");
    expect(tid("doc-zoom-fit").getAttribute("title")).toBe("Ajuster à la largeur");
    expect(tid("doc-zoom-page").getAttribute("title")).toBe("Ajuster à la page entière");
  });

  it("leaves out share and the menu when the caller offers neither", () => {
    afficher(optionsTest(tableauTest(1, 2)));
    expect(existe("apercu-partager")).toBe(false);
    expect(existe("doc-menu-plus-actions")).toBe(false);
  });

  it("closes by Retour and Fermer", () => {
    const { props } = afficher(optionsTest());
    fireEvent.click(tid("doc-btn-retour"));
    fireEvent.click(tid("fermer-apercu"));
    expect(props.onFermer).toHaveBeenCalledTimes(2);
  });
});

describe("viewer pages", () => {
  it("shows the PDF's pages of 40 landscape rows, totals and signature on the last page only", () => {
    const options = optionsTest({ orientation: "landscape", ...tableauTest(40, 4), ligneTotaux: ["TOTAL (40)", "", "", "9"], signable: true });
    const { pages } = paginer(options);
    const n = pages.length;
    expect(n).toBeGreaterThan(1);
    afficher(options);
    expect(tid("doc-page-ind").textContent).toBe(`Page 1 sur ${n}`);
    expect((tid("doc-page-prec") as HTMLButtonElement).disabled).toBe(true);
    const vues: [number, boolean, boolean, string][] = [];
    for (let page = 1; page <= n; page++) {
      const feuille = tid("apercu-feuille-a4");
      vues.push([lignesAffichees(), feuille.textContent!.includes("TOTAL (40)"), existe("doc-a4-signature"), feuille.querySelector("footer")!.textContent!]);
      if (page < n) fireEvent.click(tid("doc-page-suiv"));
    }
    expect(vues).toEqual(
      // The totals row counts among the last sheet's rows.
      pages.map((p, i) => [p.fin - p.debut + (i === n - 1 ? 1 : 0), i === n - 1, i === n - 1, `Clinique Juridique SolidaireA4 Paysage · Page ${i + 1} sur ${n}`]),
    );
    expect(tid("doc-page-ind").textContent).toBe(`Page ${n} sur ${n}`);
    expect((tid("doc-page-suiv") as HTMLButtonElement).disabled).toBe(true);
    expect(within(tid("apercu-feuille-a4")).getByText("L40C1")).toBeTruthy();
    // The document's top (title) is on the first sheet only, as on paper.
    expect(within(tid("apercu-feuille-a4")).queryByText("ÉTAT — FONDS")).toBeNull();
    fireEvent.click(tid("doc-page-prec"));
    expect(tid("doc-page-ind").textContent).toBe(`Page ${n - 1} sur ${n}`);
  });

  it("shows every row once in portrait, sheet after sheet", () => {
    afficher(optionsTest({ orientation: "portrait", ...tableauTest(40, 4) }));
    const n = Number(/sur (\d+)/.exec(tid("doc-page-ind").textContent!)![1]);
    let total = 0;
    for (let page = 1; page <= n; page++) {
      total += lignesAffichees();
      fireEvent.click(tid("doc-page-suiv"));
    }
    expect(total).toBe(40);
  });

  it("shows a short record sheet on one page with its field grid and signature", () => {
    afficher(
      optionsTest({
        pairesFiche: Array.from({ length: 8 }, (_, i) => ({ libelle: `Champ ${i}`, valeur: `v${i}`, estMontant: i === 0, pleineLargeur: i === 7 })),
        signable: true,
      }),
    );
    expect(tid("doc-page-ind").textContent).toBe("Page 1 sur 1");
    const grille = tid("doc-a4-fiche-structuree");
    expect(grille.children).toHaveLength(8);
    expect(grille.children[0].className).toContain("montant");
    expect(grille.children[7].className).toContain("pleine");
    expect(existe("doc-a4-signature")).toBe(true);
  });

  it("continues a record sheet longer than a sheet on the next page, the signature on the last one", () => {
    afficher(
      optionsTest({
        pairesFiche: Array.from({ length: 40 }, (_, i) => ({ libelle: `Champ ${i}`, valeur: `v${i}`, estMontant: false, pleineLargeur: false })),
        signable: true,
      }),
    );
    expect(tid("doc-page-ind").textContent).toBe("Page 1 sur 2");
    const libelles = () => [...tid("doc-a4-fiche-structuree").querySelectorAll(".okavix-a4-paire-libelle")].map((e) => e.textContent);
    const page1 = libelles();
    expect(existe("doc-a4-signature")).toBe(false);
    fireEvent.click(tid("doc-page-suiv"));
    expect(tid("doc-page-ind").textContent).toBe("Page 2 sur 2");
    expect([...page1, ...libelles()]).toEqual(Array.from({ length: 40 }, (_, i) => `Champ ${i}`));
    expect(existe("doc-a4-signature")).toBe(true);
    expect(tid("apercu-feuille-a4").textContent).toContain("A4 Portrait · Page 2 sur 2");
  });

  it("continues a guide's sections on further pages, the title of a cut section followed by « (suite) »", () => {
    const paragraphes = Array.from({ length: 30 }, (_, j) => `Paragraphe ${j} : ${"texte du guide pas-à-pas ".repeat(12)}`);
    afficher(optionsTest({ sections: [{ titre: "Module : Écoute", paragraphes, encadre: "simple" }] }));
    const total = Number(/sur (\d+)/.exec(tid("doc-page-ind").textContent!)![1]);
    expect(total).toBeGreaterThan(1);
    const vus: string[] = [];
    const titres: string[] = [];
    for (let n = 1; n <= total; n++) {
      const feuille = tid("apercu-feuille-a4");
      titres.push(...[...feuille.querySelectorAll(".okavix-a4-section h3")].map((e) => e.textContent!));
      vus.push(...[...feuille.querySelectorAll(".okavix-a4-section p")].map((e) => e.textContent!));
      if (n < total) fireEvent.click(tid("doc-page-suiv"));
    }
    expect(vus).toEqual(paragraphes);
    expect(titres).toEqual(["Module : Écoute", ...Array.from({ length: total - 1 }, () => "Module : Écoute (suite)")]);
  });

  it.each([
    ["portrait with six columns", optionsTest({ orientation: "portrait", ...tableauTest(2, 6) }), "Format Portrait (A4 vertical) (210 × 297 mm) · 6 colonnes"],
    ["landscape with nine columns", optionsTest({ orientation: "landscape", ...tableauTest(2, 9) }), "Format Paysage (A4 horizontal) (297 × 210 mm) · 9 colonnes"],
    ["without a table", optionsTest({ sections: [{ titre: "t", paragraphes: ["p"] }] }), "Format Portrait (A4 vertical) (210 × 297 mm)"],
    ["with a sub-title", optionsTest({ sousTitre: "Registre papier", ...tableauTest(1, 6) }), "Registre papier"],
  ])("writes the line under the title %s", (_nom, options, attendu) => {
    afficher(options);
    const feuille = tid("apercu-feuille-a4");
    expect(feuille.querySelector("h2")!.textContent).toBe(options.titre.toUpperCase());
    expect(feuille.querySelector(".okavix-a4-sous-titre")!.textContent).toBe(attendu);
    expect(tid("doc-a4-header-3col").textContent).toContain(`Format : A4 ${options.orientation === "landscape" ? "Paysage" : "Portrait"}`);
  });
});

describe("viewer zoom and orientation", () => {
  it("fits the width, follows resizes until a manual zoom, and keeps within 20 % and 200 %", () => {
    largeurScene = 600;
    afficher(optionsTest(tableauTest(2, 2)));
    expect(tid("doc-zoom-pct").textContent).toBe("73 %");
    largeurScene = 420;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(tid("doc-zoom-pct").textContent).toBe("50 %");
    fireEvent.click(tid("doc-zoom-plus"));
    expect(tid("doc-zoom-pct").textContent).toBe("62 %");
    largeurScene = 1600;
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(tid("doc-zoom-pct").textContent).toBe("62 %");
    for (let i = 0; i < 20; i++) fireEvent.click(tid("doc-zoom-plus"));
    expect(tid("doc-zoom-pct").textContent).toBe("200 %");
    for (let i = 0; i < 20; i++) fireEvent.click(tid("doc-zoom-moins"));
    expect(tid("doc-zoom-pct").textContent).toBe("20 %");
    fireEvent.click(tid("doc-zoom-fit"));
    expect(tid("doc-zoom-pct").textContent).toBe("100 %");
    hauteurScene = 600;
    act(() => void window.dispatchEvent(new Event("resize")));
    fireEvent.click(tid("doc-zoom-page"));
    expect(tid("doc-zoom-pct").textContent).toBe(`${Math.round((580 / 1123) * 100)} %`);
  });

  it("asks the caller for the other orientation and starts again on page 1 fitted to the width", () => {
    const { props, rerender } = afficher(optionsTest({ orientation: "portrait", ...tableauTest(80, 3) }));
    fireEvent.click(tid("doc-page-suiv"));
    fireEvent.click(tid("doc-zoom-plus"));
    fireEvent.click(tid("orientation-apercu-portrait"));
    expect(props.onOrientation).not.toHaveBeenCalled();
    fireEvent.click(tid("orientation-apercu-landscape"));
    expect(props.onOrientation).toHaveBeenCalledWith("landscape");
    const paysage = optionsTest({ orientation: "landscape", ...tableauTest(80, 3) });
    rerender({ options: paysage });
    expect(tid("doc-page-ind").textContent).toBe(`Page 1 sur ${paginer(paysage).pages.length}`);
    expect(tid("doc-zoom-fit").getAttribute("aria-pressed")).toBe("true");
    expect(tid("apercu-feuille-a4").dataset.orientation).toBe("landscape");
    expect(tid("orientation-apercu-landscape").getAttribute("aria-checked")).toBe("true");
  });

  it("switches to full screen and back", () => {
    afficher(optionsTest());
    fireEvent.click(tid("doc-plein-ecran"));
    expect(tid("doc-plein-ecran").textContent).toBe("Réduire");
    expect(existe("barre-doc-superieure")).toBe(false);
    fireEvent.click(tid("doc-plein-ecran"));
    expect(tid("doc-plein-ecran").textContent).toBe("Plein écran");
    expect(existe("barre-doc-superieure")).toBe(true);
  });
});

describe("viewer back action", () => {
  it("Escape closes the open menu first, then the viewer", () => {
    const { props } = afficher(optionsTest(), { onOuvrirExterne: vi.fn() });
    fireEvent.click(tid("doc-menu-plus-actions"));
    expect(existe("apercu-ouvrir-externe")).toBe(true);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(existe("apercu-ouvrir-externe")).toBe(false);
    expect(props.onFermer).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(props.onFermer).toHaveBeenCalledTimes(1);
  });

  it("the ⋯ menu by keyboard: the focus on its item, Escape back to the button with the viewer still open, Tab out of it", async () => {
    const { props } = afficher(optionsTest(), { onOuvrirExterne: vi.fn() });
    const plus = tid("doc-menu-plus-actions");
    plus.focus();
    await userEvent.keyboard("{Enter}");
    const menu = screen.getByRole("menu", { name: "Autres options PDF" });
    expect(plus.getAttribute("aria-controls")).toBe(menu.id);
    expect(document.activeElement).toBe(tid("apercu-ouvrir-externe"));
    await userEvent.keyboard("{Escape}");
    expect(existe("apercu-ouvrir-externe")).toBe(false);
    expect(document.activeElement).toBe(plus);
    expect(props.onFermer).not.toHaveBeenCalled();

    await userEvent.keyboard("{ArrowUp}");
    expect(document.activeElement).toBe(tid("apercu-ouvrir-externe"));
    await userEvent.keyboard("{Shift>}{Tab}{/Shift}");
    expect(existe("apercu-ouvrir-externe")).toBe(false);
    expect(document.activeElement).toBe(tid("apercu-telecharger-pdf"));
    expect(props.onFermer).not.toHaveBeenCalled();
  });

  it("answers the shell's back event for the viewer and marks it handled", () => {
    const { props } = afficher(optionsTest(), { onOuvrirExterne: vi.fn() });
    fireEvent.click(tid("doc-menu-plus-actions"));
    const premier = new Event("okavix-back-viewer", { cancelable: true });
    act(() => void window.dispatchEvent(premier));
    expect(premier.defaultPrevented).toBe(true);
    expect(window.__okavixBackHandled).toBe(true);
    expect(existe("apercu-ouvrir-externe")).toBe(false);
    expect(props.onFermer).not.toHaveBeenCalled();
    act(() => void window.dispatchEvent(new Event("okavix-back-viewer", { cancelable: true })));
    expect(props.onFermer).toHaveBeenCalledTimes(1);
  });

  it("stops answering once closed", () => {
    afficher(optionsTest());
    cleanup();
    const evenement = new Event("okavix-back-viewer", { cancelable: true });
    window.dispatchEvent(evenement);
    expect(evenement.defaultPrevented).toBe(false);
  });
});

describe("viewer actions", () => {
  it("shows the progress text while printing or saving, then the caller's status", async () => {
    const impression = attente();
    const enregistrement = attente();
    const { props, rerender } = afficher(optionsTest({ orientation: "landscape" }), {
      onImprimer: vi.fn(() => impression.promesse),
      onEnregistrerPdf: vi.fn(() => enregistrement.promesse),
      statut: "",
    });
    const statut = () => screen.getByRole("status").textContent;
    fireEvent.click(tid("apercu-imprimer"));
    expect(statut()).toBe("Préparation de l'impression A4 Paysage…");
    expect((tid("apercu-telecharger-pdf") as HTMLButtonElement).disabled).toBe(true);
    rerender({ statut: "Impression prête (Paysage (A4 horizontal))." });
    await act(async () => impression.resoudre());
    expect(statut()).toBe("Impression prête (Paysage (A4 horizontal)).");
    fireEvent.click(tid("apercu-telecharger-pdf"));
    expect(statut()).toBe("Enregistrement du PDF A4 Paysage…");
    await act(async () => enregistrement.rejeter(new Error("disque")));
    expect(statut()).toBe("Impression prête (Paysage (A4 horizontal)).");
    expect(props.onImprimer).toHaveBeenCalledTimes(1);
    expect(props.onEnregistrerPdf).toHaveBeenCalledTimes(1);
  });

  it("opens the PDF externally from the ⋯ menu", async () => {
    const onOuvrirExterne = vi.fn(async () => undefined);
    afficher(optionsTest(), { onOuvrirExterne });
    fireEvent.click(screen.getByRole("button", { name: "Autres options PDF" }));
    await act(async () => fireEvent.click(screen.getByRole("menuitem", { name: "Ouvrir dans lecteur externe" })));
    expect(onOuvrirExterne).toHaveBeenCalledTimes(1);
    expect(existe("apercu-ouvrir-externe")).toBe(false);
  });

  it("shares the document's own PDF under the sharing name, never a text summary", async () => {
    natif.partagerFichier.mockResolvedValue({ ok: true, message: "Fichier prêt à partager : /home/u/Documents/OKAVIX/module5-landscape.pdf" });
    const pdf = attente<string>();
    afficher(optionsTest({ titre: "État — Fonds", orientation: "landscape" }), {
      genererPdf: () => pdf.promesse,
      nomFichierPartage: "module5-landscape.pdf",
    });
    fireEvent.click(tid("apercu-partager"));
    expect(screen.getByRole("status").textContent).toBe("Préparation du partage PDF…");
    await act(async () => pdf.resoudre("JVBERi0="));
    expect(natif.partagerFichier).toHaveBeenCalledWith(
      { nomFichier: "module5-landscape.pdf", typeMime: "application/pdf", contenuBase64: "JVBERi0=" },
      "État — Fonds",
    );
    expect(screen.getByRole("status").textContent).toBe("Fichier prêt à partager : /home/u/Documents/OKAVIX/module5-landscape.pdf");
  });

  it.each([
    ["no sharing name", undefined, "document-okavix-portrait.pdf"],
    ["a sharing name", "fiche-vierge-module1-portrait.pdf", "fiche-vierge-module1-portrait.pdf"],
  ])("shares with %s", async (_nom, nomFichierPartage, attendu) => {
    natif.partagerFichier.mockResolvedValue({ ok: true, message: "ok" });
    afficher(optionsTest(), { genererPdf: async () => "JVBE", nomFichierPartage });
    await act(async () => fireEvent.click(tid("apercu-partager")));
    expect(natif.partagerFichier.mock.calls[0][0].nomFichier).toBe(attendu);
  });

  it("saves instead when no PDF can be generated, and says so when sharing fails", async () => {
    const onEnregistrerPdf = vi.fn();
    afficher(optionsTest(), { genererPdf: async () => null, onEnregistrerPdf });
    await act(async () => fireEvent.click(tid("apercu-partager")));
    expect(onEnregistrerPdf).toHaveBeenCalledTimes(1);
    expect(natif.partagerFichier).not.toHaveBeenCalled();
    cleanup();

    afficher(optionsTest(), { genererPdf: async () => Promise.reject(new Error("police")) });
    await act(async () => fireEvent.click(tid("apercu-partager")));
    expect(screen.getByRole("status").textContent).toBe("Partage PDF impossible.");
  });

  it("calls the caller's share action when there is one", async () => {
    const onPartager = vi.fn(async () => undefined);
    const genererPdf = vi.fn(async () => "JVBE");
    afficher(optionsTest(), { onPartager, genererPdf });
    await act(async () => fireEvent.click(tid("apercu-partager")));
    expect(onPartager).toHaveBeenCalledTimes(1);
    expect(genererPdf).not.toHaveBeenCalled();
    expect(natif.partagerFichier).not.toHaveBeenCalled();
  });
});
