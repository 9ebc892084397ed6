// Each row's controls carry a name that says which record they act on, in both lists: a screen
// reader's list of buttons and boxes tells the rows apart, while the visible text stays short.
import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { moduleParId } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { REGLAGES_PAR_DEFAUT } from "../documents/index.ts";
import { ListeEtroite } from "./ListeEtroite.tsx";
import { ListeLarge, type ProprietesListe } from "./ListeLarge.tsx";

afterEach(cleanup);

const module1 = moduleParId("module1")!;
// Three records sharing their date and status: only their reference tells them apart.
const FICHES = ["DOS-101", "DOS-102", "DOS-103"].map(
  (code, i) => ({ ...module1.exemples[0], id: `id-${i}`, code_dossier: code, date_accueil: "01/12/2026", statut: "Conseil délivré" }) as unknown as FicheModule,
);
const CODES = FICHES.map((f) => String(f.code_dossier));

const communes: ProprietesListe = {
  module: module1,
  fiches: FICHES,
  devise: "FCFA",
  cleCriteres: "",
  selection: new Set(),
  colonneTri: null,
  sensTri: "asc",
  onTri: vi.fn(),
  onSelection: vi.fn(),
  onToutSelectionner: vi.fn(),
  onOuvrir: vi.fn(),
};

function large() {
  render(
    <ListeLarge
      {...communes}
      peutEcrire
      onModifier={vi.fn()}
      alignement={{ reglages: REGLAGES_PAR_DEFAUT, actif: false, cible: null, onEntete: vi.fn(), onCellule: vi.fn() }}
    />,
  );
}

function etroite() {
  render(<ListeEtroite {...communes} onActions={vi.fn()} />);
}

/** The accessible names of the rows' controls of one role whose name starts with `debut`. */
function noms(role: "button" | "checkbox", debut: string): string[] {
  return within(screen.getByTestId("liste-module1"))
    .getAllByRole(role, { name: new RegExp(`^${debut}`) })
    .map((e) => e.getAttribute("aria-label") ?? "");
}

describe("names of the rows' controls", () => {
  it.each([
    ["wide", "button", "Ouvrir", (code: string) => `Ouvrir la fiche ${code}`],
    ["wide", "button", "Modifier", (code: string) => `Modifier la fiche ${code}`],
    ["wide", "checkbox", "Sélectionner ", (code: string) => `Sélectionner ${code}`],
    ["narrow", "button", "Actions", (code: string) => `Actions pour ${code}`],
    ["narrow", "checkbox", "Sélectionner ", (code: string) => `Sélectionner ${code}`],
  ] as const)("%s list: each %s \"%s\" names its own record", (liste, role, debut, attendu) => {
    if (liste === "wide") large();
    else etroite();
    expect(noms(role, debut)).toEqual(CODES.map(attendu));
  });

  it("keeps the visible text of the wide list's buttons short", () => {
    large();
    const ouvrir = within(screen.getByTestId("liste-module1")).getAllByRole("button", { name: /^Ouvrir/ });
    expect(ouvrir.map((b) => b.textContent)).toEqual(["Ouvrir", "Ouvrir", "Ouvrir"]);
    const modifier = within(screen.getByTestId("liste-module1")).getAllByRole("button", { name: /^Modifier/ });
    expect(modifier.map((b) => b.getAttribute("title"))).toEqual(["Modifier", "Modifier", "Modifier"]);
  });
});
