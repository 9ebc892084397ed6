import "fake-indexeddb/auto";
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { viderConflits } from "../collab/sync/fileConflits.ts";
import { moduleParId } from "../config/index.ts";
import { db, enregistrerFiche, genererExemples } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { oublierMemoireVues } from "../registers/index.ts";
import { InterfaceEssai } from "./interfaceEssai.tsx";

// The owner's record form inside the main interface, while colleagues' changes may be pulled.
const module1 = moduleParId("module1")!;
const ID = "ex-module1-3";

beforeEach(async () => {
  await viderBase();
  viderConflits();
  localStorage.clear();
  oublierMemoireVues();
  window.scrollTo = () => {};
  Object.defineProperty(window, "innerWidth", { configurable: true, value: 1280 });
  await genererExemples("chef");
});
afterEach(() => {
  cleanup();
  viderConflits();
});

function monter() {
  render(<InterfaceEssai />);
}

/** Opens the form on the sample record and changes its referent. */
async function modifierReferent() {
  await userEvent.click(screen.getByTestId("lateral-module1"));
  await waitFor(() => expect(screen.getAllByTestId("modifier-ligne-module1")).toHaveLength(3));
  // Newest first: the third sample heads the list.
  await userEvent.click(screen.getAllByTestId("modifier-ligne-module1")[0]);
  await userEvent.type(screen.getByTestId("champ-juriste_referent"), " bis");
}

const bandeauModule = () => screen.getByTestId("message-info-module").querySelector("span")?.textContent;

describe("the owner's record form", () => {
  it("opens the conflict window instead of overwriting a colleague's change pulled while the form was open", async () => {
    monter();
    await modifierReferent();
    const ouverte = (await db.tableModule(module1.table).get(ID))!;
    expect(ouverte.version_enregistrement).toBe(1);
    const collegue = await enregistrerFiche(module1.table, { ...ouverte, op_uuid: "op-c", beneficiaire_nom: "M. Prosper Mpandzou-Loubaki" }, "juriste1");
    expect(collegue?.version_enregistrement).toBe(2);

    await userEvent.click(screen.getByRole("button", { name: "Mettre à jour" }));
    await waitFor(() => expect(bandeauModule()).toBe("Conflit détecté : choisissez la version dans la fenêtre de résolution."));
    expect(await db.tableModule(module1.table).get(ID)).toEqual(collegue);
    const fenetre = screen.getByTestId("modale-conflits-sync");
    expect(screen.queryByTestId("champ-juriste_referent")).toBeNull();
    // The list shows the stored record, not the one the form had opened.
    await waitFor(() => expect(screen.getByTestId("liste-module1").textContent).toContain("M. Prosper Mpandzou-Loubaki"));

    // Keeping the owner's version settles it, and the interface says so.
    await userEvent.click(within(fenetre).getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(screen.getByTestId("banniere-synchro").querySelector("span")?.textContent).toBe(`Conflit résolu sur ${ID.slice(0, 10)} (version locale conservée).`));
    expect(await db.tableModule(module1.table).get(ID)).toMatchObject({ version_enregistrement: 3, juriste_referent: `${ouverte.juriste_referent} bis` });
  });

  it("saves normally when nothing changed the record meanwhile", async () => {
    monter();
    await modifierReferent();
    const ouverte = (await db.tableModule(module1.table).get(ID))!;
    await userEvent.click(screen.getByRole("button", { name: "Mettre à jour" }));
    await waitFor(() => expect(bandeauModule()).toBe("Modifications enregistrées."));
    expect(await db.tableModule(module1.table).get(ID)).toMatchObject({ version_enregistrement: 2, juriste_referent: `${ouverte.juriste_referent} bis` });
    expect(screen.queryByTestId("modale-conflits-sync")).toBeNull();
  });
});
