import "fake-indexeddb/auto";
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BilanApplication } from "../collab/sync/index.ts";
import { moduleParId } from "../config/index.ts";
import { enregistrerFiche, genererExemples, type FicheModule } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { oublierMemoireVues, type ProprietesEcranModule } from "../registers/index.ts";
import { InterfaceEssai } from "./interfaceEssai.tsx";

// The module list inside the main interface follows what other devices changed: pulled batches
// on the owner device, the published registers on a colleague's.
const abonnes = vi.hoisted(() => new Set<(bilan: BilanApplication) => void>());
vi.mock("../collab/sync/synchroProprietaire.ts", async (original) => ({
  ...(await original<typeof import("../collab/sync/synchroProprietaire.ts")>()),
  abonnerApplications: (abonne: (bilan: BilanApplication) => void) => {
    abonnes.add(abonne);
    return () => abonnes.delete(abonne);
  },
}));

const module1 = moduleParId("module1")!;
const BILAN_VIDE: BilanApplication = { fichesChangees: false, comptesChanges: false, invitationsChangees: false, conflits: [], resteEnAttente: false };

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
  oublierMemoireVues();
  window.scrollTo = () => {};
  Object.defineProperty(window, "innerWidth", { configurable: true, value: 1280 });
});
afterEach(() => {
  cleanup();
  abonnes.clear();
});

function monter(collaborateur: boolean, distant?: ProprietesEcranModule["distant"]) {
  render(<InterfaceEssai collaborateur={collaborateur} distant={distant} />);
}

const lignes = () => within(screen.getByTestId("liste-module1")).getAllByRole("row").slice(1);

describe("the open module list", () => {
  it("reloads on the owner device when a pulled batch wrote records", async () => {
    await genererExemples("chef");
    monter(false);
    await userEvent.click(screen.getByTestId("lateral-module1"));
    await waitFor(() => expect(lignes()).toHaveLength(3));
    await enregistrerFiche(module1.table, { code_dossier: "DOS-AWA", beneficiaire_nom: "Mme Collègue" }, "juriste1");
    expect(abonnes.size).toBeGreaterThan(0);
    act(() => abonnes.forEach((abonne) => abonne({ ...BILAN_VIDE, fichesChangees: true })));
    await waitFor(() => expect(lignes()).toHaveLength(4));
    expect(lignes().some((r) => r.textContent?.includes("DOS-AWA"))).toBe(true);
  });

  it("shows a colleague's browser the published registers handed to the interface", async () => {
    const fiche: FicheModule = {
      id: "id-1", op_uuid: "op-1", version_enregistrement: 2, cree_le: "2026-01-01T08:00:00.000Z", modifie_le: "2026-01-02T08:00:00.000Z",
      est_exemple: false, est_formation: false, code_dossier: "DOS-PUBLIE", beneficiaire_nom: "Usager publié",
    };
    const muter = vi.fn(async () => ({ ok: true }));
    monter(true, { registres: { [module1.table]: [fiche] }, muter });
    await userEvent.click(screen.getByTestId("lateral-module1"));
    await waitFor(() => expect(lignes()).toHaveLength(1));
    expect(lignes()[0].textContent).toContain("DOS-PUBLIE");
  });
});
