import "fake-indexeddb/auto";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, verifierChaineJournal } from "../../data/index.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { lireConflitsGardes } from "./conflitsGardes.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
import { conflitsEnAttente } from "./fileConflits.ts";
import { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
import { MESSAGE_FICHE_CHANGEE } from "./resolutionFusion.ts";
import { viderBaseEtConflitsAutourDesTests } from "./test-fenetre.ts";

const TABLE = "permanences_ecoute_juridique";

async function journal() {
  return (await db.journal.orderBy("horodatage").toArray()).map((e) => [e.action, e.details]);
}

/** The owner's version 2, juriste1's change of version 1 and juriste2's later one, waiting for a choice. */
async function troisVersions() {
  const v1 = (await enregistrerFiche(TABLE, { id: "r", beneficiaire_nom: "Mme A", statut: "Conseil délivré", observations: "Premier entretien" }, "proprietaire"))!;
  await enregistrerFiche(TABLE, { id: "r", statut: "Résolu" }, "proprietaire");
  const juriste1 = { ...v1, op_uuid: "op-j1", version_enregistrement: 2, statut: "En médiation", observations: "Médiation avec le bailleur" };
  const juriste2 = { ...juriste1, op_uuid: "op-j2", version_enregistrement: 3, beneficiaire_nom: "Mme A. Mbemba", observations: "Accord signé" };
  const tirages: Partial<ResultatTirage>[] = [
    { mutations: [{ op_uuid: "op-j1", type: "upsert", table: TABLE, record: juriste1, utilisateur: "juriste1" }] },
    { mutations: [{ op_uuid: "op-j2", type: "upsert", table: TABLE, record: juriste2, utilisateur: "juriste2" }] },
  ];
  const hote: HoteSynchro = {
    tirer: async () => ({ mutations: [], sessions: [], revision: 1, ...(tirages.shift() ?? {}) }),
    publier: async () => ({ ok: true, revision: 1 }),
  };
  const synchro = new SynchroProprietaire(hote);
  await synchro.cycle();
  await synchro.cycle();
}

async function ouvrirFusion(props: Partial<Parameters<typeof ModaleConflitsSync>[0]> = {}) {
  render(<ModaleConflitsSync utilisateur="chef" {...props} />);
  const fenetre = screen.getByRole("dialog", { name: "Résolution de conflit de synchronisation" });
  await userEvent.click(await within(fenetre).findByRole("button", { name: "Fusionner" }));
  return fenetre;
}

viderBaseEtConflitsAutourDesTests();

describe("merging a conflict in the window", () => {
  it("one labelled radio group per differing field, the stored values checked; saving stores the chosen values as version + 1 and journals the merge", async () => {
    await troisVersions();
    const onResolu = vi.fn();
    const fenetre = await ouvrirFusion({ onResolu });
    const groupes = within(fenetre).getAllByRole("radiogroup");
    expect(groupes.map((g) => g.getAttribute("aria-labelledby") && document.getElementById(g.getAttribute("aria-labelledby")!)?.textContent)).toEqual([
      "Nom de l'usager",
      "Statut",
      "Récit résumé & premier avis légal",
    ]);
    const statut = within(fenetre).getByRole("radiogroup", { name: "Statut" });
    expect(within(statut).getAllByRole("radio").map((r) => [(r as HTMLInputElement).checked, r.closest("label")!.textContent])).toEqual([
      [true, "Résolu (fiche enregistrée (v2))"],
      [false, "En médiation (version de juriste1 (v2), version de juriste2 (v3))"],
    ]);

    await userEvent.click(within(statut).getByRole("radio", { name: /^En médiation/ }));
    const recit = within(fenetre).getByRole("radiogroup", { name: "Récit résumé & premier avis légal" });
    await userEvent.click(within(recit).getByRole("radio", { name: /^Accord signé/ }));
    await userEvent.click(within(fenetre).getByRole("button", { name: "Enregistrer la fusion" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    expect(onResolu).toHaveBeenCalledWith("Conflit résolu sur r (versions fusionnées).", expect.anything());
    expect(await db.tableModule(TABLE).get("r")).toMatchObject({
      beneficiaire_nom: "Mme A",
      statut: "En médiation",
      observations: "Accord signé",
      version_enregistrement: 3,
    });
    expect((await journal()).slice(-1)).toEqual([["CONFLIT_FUSIONNE", "version=3;versions=enregistree:v2,juriste1:v2,juriste2:v3"]]);
    expect(await lireConflitsGardes()).toEqual([]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("works from the keyboard alone; a version none of whose own values is kept is journaled as set aside", async () => {
    await troisVersions();
    const fenetre = await ouvrirFusion();
    const statut = within(fenetre).getByRole("radiogroup", { name: "Statut" });
    within(statut).getByRole("radio", { name: /^Résolu/ }).focus();
    // Tab leaves a group for the next one (on its checked value), arrows change the value, Tab again to the save button.
    await userEvent.tab();
    const recit = within(fenetre).getByRole("radiogroup", { name: "Récit résumé & premier avis légal" });
    expect(document.activeElement).toBe(within(recit).getByRole("radio", { name: /^Premier entretien/ }));
    await userEvent.keyboard("{ArrowDown}");
    expect((within(recit).getByRole("radio", { name: /^Médiation avec le bailleur/ }) as HTMLInputElement).checked).toBe(true);
    await userEvent.tab();
    expect(document.activeElement?.textContent).toBe("Enregistrer la fusion");
    await userEvent.keyboard("{Enter}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await db.tableModule(TABLE).get("r")).toMatchObject({ beneficiaire_nom: "Mme A", statut: "Résolu", observations: "Médiation avec le bailleur", version_enregistrement: 3 });
    const fin = (await journal()).slice(-2);
    expect(fin[0]).toEqual(["CONFLIT_VERSION_ECARTEE", expect.stringMatching(/^auteur=juriste2;version=3;le=/)]);
    expect(fin[1]).toEqual(["CONFLIT_FUSIONNE", "version=3;versions=enregistree:v2,juriste1:v2"]);
  });

  it("writes nothing when the stored record changed after the fields were shown, and shows the fields again over it", async () => {
    await troisVersions();
    const onErreur = vi.fn();
    const fenetre = await ouvrirFusion({ onErreur });
    await enregistrerFiche(TABLE, { id: "r", telephone_usager: "06 00 00 00" }, "proprietaire"); // version 3
    await userEvent.click(within(fenetre).getByRole("button", { name: "Enregistrer la fusion" }));
    await waitFor(() => expect(onErreur).toHaveBeenCalledWith(MESSAGE_FICHE_CHANGEE));
    expect(await db.tableModule(TABLE).get("r")).toMatchObject({ statut: "Résolu", version_enregistrement: 3 });
    expect(conflitsEnAttente()).toHaveLength(1);
    expect(await lireConflitsGardes()).toHaveLength(1);
    await waitFor(() => expect(within(fenetre).getByRole("radiogroup", { name: "Statut" }).textContent).toContain("fiche enregistrée (v3)"));
  });

  it("a device that cannot read the stored record (a colleague's browser) offers no merge; 'Retour à la comparaison' leaves the merge", async () => {
    await troisVersions();
    const { unmount } = render(<ModaleConflitsSync utilisateur="juriste" lireFicheEnregistree={null} />);
    expect(within(screen.getByRole("dialog")).queryByRole("button", { name: "Fusionner" })).toBeNull();
    unmount();
    const fenetre = await ouvrirFusion();
    await userEvent.click(within(fenetre).getByRole("button", { name: "Retour à la comparaison" }));
    expect(within(fenetre).getByRole("region", { name: "Comparaison des versions" })).toBeTruthy();
    expect(within(fenetre).queryByRole("radiogroup")).toBeNull();
  });
});
