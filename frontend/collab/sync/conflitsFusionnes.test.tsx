import "fake-indexeddb/auto";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { db, enregistrerFiche, verifierChaineJournal } from "../../data/index.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { lireConflitsGardes, reafficherConflitsGardes } from "./conflitsGardes.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
import { enregistrerSaisieProprietaire } from "./saisieProprietaire.ts";
import { viderBaseEtConflitsAutourDesTests } from "./test-fenetre.ts";

const TABLE = "permanences_ecoute_juridique";

/** Hands out the queued pulls one by one. */
function hote(tirages: Partial<ResultatTirage>[]): HoteSynchro {
  return {
    tirer: async () => ({ mutations: [], sessions: [], revision: 1, ...(tirages.shift() ?? {}) }),
    publier: async () => ({ ok: true, revision: 1 }),
  };
}

function changement(utilisateur: string, record: Record<string, unknown>) {
  return { op_uuid: String(record.op_uuid), type: "upsert", table: TABLE, record, utilisateur };
}

const lignes = (fenetre: HTMLElement) => within(fenetre).getAllByRole("row").map((r) => [...r.querySelectorAll("th,td")].map((c) => c.textContent));

async function journal() {
  return (await db.journal.orderBy("horodatage").toArray()).map((e) => [e.action, e.details]);
}

viderBaseEtConflitsAutourDesTests();

describe("a kept conflict gathers every later change of its record", () => {
  it("keeps juriste1's version when juriste2's arrives after 'Reporter', shows both with their authors, and journals each at settling", async () => {
    const v1 = (await enregistrerFiche(TABLE, { id: "r", observations: "Premier entretien" }, "proprietaire"))!;
    await enregistrerFiche(TABLE, { id: "r", observations: "Note du propriétaire" }, "proprietaire"); // v2
    const tirages: Partial<ResultatTirage>[] = [
      { mutations: [changement("juriste1", { ...v1, op_uuid: "op-j1", version_enregistrement: 2, observations: "Note de juriste1", modifie_le: "2026-12-14T08:00:00.000Z" })] },
    ];
    const synchro = new SynchroProprietaire(hote(tirages));
    await synchro.cycle();
    viderConflits(); // "Reporter"
    // juriste2 edits from the published copy (the owner's version 2): his change follows the stored version.
    const stockee = (await db.tableModule(TABLE).get("r"))!;
    tirages.push({ mutations: [changement("juriste2", { ...stockee, op_uuid: "op-j2", version_enregistrement: 3, observations: "Note de juriste2", modifie_le: "2026-12-14T09:00:00.000Z" })] });
    await synchro.cycle();
    expect(await db.tableModule(TABLE).get("r")).toEqual(stockee);
    const [garde] = await lireConflitsGardes();
    expect(JSON.stringify(garde)).toContain("Note de juriste1");
    expect(garde.versions?.map((v) => [v.auteur, v.fiche.observations])).toEqual([
      ["juriste1", "Note de juriste1"],
      ["juriste2", "Note de juriste2"],
    ]);

    viderConflits(); // the application closes and starts again
    await reafficherConflitsGardes();
    render(<ModaleConflitsSync utilisateur="chef" />);
    const fenetre = screen.getByRole("dialog");
    await waitFor(() => expect(lignes(fenetre)[0]).toEqual(["Champ", "Ma version locale (v2)", "Version distante / Maître (v2)", "Version distante / Maître (v3)"]));
    expect(lignes(fenetre).find((l) => l[1] === "Note du propriétaire")).toEqual([expect.any(String), "Note du propriétaire", "Note de juriste1", "Note de juriste2"]);
    expect(within(fenetre).getByTestId("conflit-provenances").textContent).toMatch(/par juriste1.*par juriste2/);

    await userEvent.click(within(fenetre).getByRole("button", { name: /^Prendre la version de juriste1/ }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await db.tableModule(TABLE).get("r")).toMatchObject({ observations: "Note de juriste1", version_enregistrement: 3 });
    expect((await journal()).slice(-2)).toEqual([
      ["CONFLIT_VERSION_ECARTEE", "auteur=juriste2;version=3;le=2026-12-14T09:00:00.000Z"],
      ["CONFLIT_RESOLU_DISTANT", "version=3"],
    ]);
    expect(await lireConflitsGardes()).toEqual([]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("keeps the owner's refused save when a colleague's change of the record arrives after it", async () => {
    const v1 = (await enregistrerFiche(TABLE, { id: "r", observations: "Premier entretien" }, "proprietaire"))!;
    const v2 = (await enregistrerFiche(TABLE, { ...v1, op_uuid: "op-c", observations: "Note de juriste1" }, "juriste1"))!;
    // The owner's form was opened on version 1: refused as a conflict, the form closes.
    expect((await enregistrerSaisieProprietaire(TABLE, { ...v1, observations: "Note du propriétaire" }, 1, "chef")).conflit).toBeDefined();
    const synchro = new SynchroProprietaire(hote([{ mutations: [changement("juriste2", { ...v2, op_uuid: "op-j2", version_enregistrement: 3, observations: "Note de juriste2" })] }]));
    await synchro.cycle();
    const [garde] = await lireConflitsGardes();
    expect(JSON.stringify(garde)).toContain("Note du propriétaire");
    expect(garde.versions?.map((v) => [v.origine, v.auteur, v.fiche.observations])).toEqual([
      ["local", "chef", "Note du propriétaire"],
      ["distant", "juriste2", "Note de juriste2"],
    ]);
    expect(conflitsEnAttente()).toHaveLength(1);
    expect(conflitsEnAttente()[0].versions).toHaveLength(2);
  });
});

describe("settling reads the stored record again", () => {
  it("after 'Reporter' and a later save of the record, keeping my version keeps the later save and writes the stored version + 1", async () => {
    const v1 = (await enregistrerFiche(TABLE, { id: "r", observations: "Ancien texte" }, "proprietaire"))!;
    await enregistrerFiche(TABLE, { id: "r", observations: "Texte du propriétaire" }, "proprietaire"); // v2
    const synchro = new SynchroProprietaire(hote([{ mutations: [changement("juriste1", { ...v1, op_uuid: "op-j1", version_enregistrement: 2, observations: "Texte de juriste1" })] }]));
    await synchro.cycle();
    viderConflits(); // "Reporter"
    // The owner saves the record again from the form (version 3).
    await enregistrerSaisieProprietaire(TABLE, { id: "r", observations: "Texte corrigé plus tard" }, 2, "chef");
    await reafficherConflitsGardes();
    render(<ModaleConflitsSync utilisateur="chef" />);
    const fenetre = screen.getByRole("dialog");
    // The window compares the record as it is now, not the copy taken when the conflict arose.
    await waitFor(() => expect(lignes(fenetre)[0]).toEqual(["Champ", "Ma version locale (v3)", "Version distante / Maître (v2)"]));
    expect(lignes(fenetre).find((l) => l[2] === "Texte de juriste1")?.[1]).toBe("Texte corrigé plus tard");
    await userEvent.click(within(fenetre).getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await db.tableModule(TABLE).get("r")).toMatchObject({ observations: "Texte corrigé plus tard", version_enregistrement: 4 });
    expect((await journal()).at(-1)).toEqual(["CONFLIT_RESOLU_LOCAL", "version=4"]);
  });
});
