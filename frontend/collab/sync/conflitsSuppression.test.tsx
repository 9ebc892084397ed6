import "fake-indexeddb/auto";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, verifierChaineJournal } from "../../data/index.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { lireConflitsGardes } from "./conflitsGardes.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
import { importerPaquet } from "./paquetSync.ts";
import { viderBaseEtConflitsAutourDesTests } from "./test-fenetre.ts";

const TABLE = "permanences_ecoute_juridique";
const SUPPRIMEE_LE = "2026-12-14T09:00:00.000Z";

function hote(tirages: Partial<ResultatTirage>[]): HoteSynchro {
  return {
    tirer: async () => ({ mutations: [], sessions: [], revision: 1, ...(tirages.shift() ?? {}) }),
    publier: async () => ({ ok: true, revision: 1 }),
  };
}

async function journal() {
  return (await db.journal.orderBy("horodatage").toArray()).map((e) => [e.utilisateur, e.action, e.details]);
}

const colonnes = (fenetre: HTMLElement) => [...within(fenetre).getAllByRole("row")[0].querySelectorAll("th")].map((c) => c.textContent);

/** A record changed here (version 2) and a package whose deletion removed version 1. */
async function conflitDeSuppression() {
  await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
  const locale = (await enregistrerFiche(TABLE, { id: "f1", observations: "Suivi ajouté ici" }, "chef"))!;
  const suppression = { table: TABLE, id: "f1", deleted_at: SUPPRIMEE_LE, deleted_by: "juriste2", version_enregistrement: 1 };
  await importerPaquet(JSON.stringify({ version_format: 1, tables: {}, tombstones: [suppression] }), "chef");
  return locale;
}

viderBaseEtConflitsAutourDesTests();

describe("settling a deletion that met a record changed here", () => {
  it("shows the deletion with its author and time; keeping the record sets the deletion aside in the journal and writes the stored version + 1", async () => {
    const locale = await conflitDeSuppression();
    const journalAvant = (await journal()).length;
    render(<ModaleConflitsSync utilisateur="chef" />);
    const fenetre = screen.getByRole("dialog");
    await waitFor(() => expect(colonnes(fenetre)).toEqual(["Champ", "Ma version locale (v2)", "Suppression distante"]));
    const date = new Date(SUPPRIMEE_LE).toLocaleString("fr-FR", { dateStyle: "short", timeStyle: "short" });
    expect(within(fenetre).getByTestId("conflit-provenances").textContent).toContain(`Suppression distante : Supprimée par juriste2 le ${date}`);
    // Nothing to merge with a deletion: it holds no value.
    expect(within(fenetre).queryByRole("button", { name: "Fusionner" })).toBeNull();

    await userEvent.click(within(fenetre).getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const apres = await db.tableModule(TABLE).get("f1");
    expect(apres).toMatchObject({ beneficiaire_nom: "Mme A", observations: "Suivi ajouté ici", version_enregistrement: 3 });
    expect(apres!.op_uuid).not.toBe(locale.op_uuid);
    expect(await lireTombstones()).toEqual([]);
    expect((await journal()).slice(journalAvant)).toEqual([
      ["chef", "CONFLIT_SUPPRESSION_ECARTEE", `auteur=juriste2;version=1;le=${SUPPRIMEE_LE}`],
      ["chef", "CONFLIT_RESOLU_LOCAL", "version=3"],
    ]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("applying the deletion deletes the record stored now with a tombstone of its version and the usual journal entry", async () => {
    await conflitDeSuppression();
    const journalAvant = (await journal()).length;
    const onResolu = (message: string) => messages.push(message);
    const messages: string[] = [];
    render(<ModaleConflitsSync utilisateur="chef" onResolu={onResolu} />);
    await userEvent.click(await screen.findByRole("button", { name: "Appliquer la suppression" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(messages).toEqual(["Conflit résolu sur f1 (suppression appliquée)."]);
    expect(await db.tableModule(TABLE).get("f1")).toBeUndefined();
    expect(await lireTombstones()).toEqual([{ table: TABLE, id: "f1", deleted_at: expect.any(String), deleted_by: "chef", version_enregistrement: 2 }]);
    expect((await journal()).slice(journalAvant)).toEqual([
      ["chef", "SUPPRESSION_GROUPEE", "nb=1"],
      ["chef", "CONFLIT_RESOLU_SUPPRESSION", "version=2"],
    ]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });
});

describe("a colleague's deletion pulled by the owner", () => {
  it.each([
    // [case, base version sent, whether a colleague's edit already waits for a choice, applied]
    ["without the version seen and no conflict waiting: applied as always", undefined, false, true],
    ["naming the version stored: applied", 2, false, true],
    ["naming a version older than the stored one: a conflict, the record stays", 1, false, false],
    ["without the version seen, on a record waiting for a choice: it joins the choice", undefined, true, false],
    ["naming the version stored, on a record waiting for a choice: it joins the choice", 2, true, false],
  ])("%s", async (_cas, baseVersion, conflitEnAttente, appliquee) => {
    const v1 = (await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "proprietaire"))!;
    const v2 = (await enregistrerFiche(TABLE, { id: "f1", observations: "Note du propriétaire" }, "proprietaire"))!;
    const tirages: Partial<ResultatTirage>[] = [];
    const synchro = new SynchroProprietaire(hote(tirages));
    const edition = { ...v1, op_uuid: "op-j1", version_enregistrement: 2, observations: "Note de juriste1" };
    if (conflitEnAttente) {
      tirages.push({ mutations: [{ op_uuid: "op-j1", type: "upsert", table: TABLE, record: edition, utilisateur: "juriste1" }] });
      await synchro.cycle();
      viderConflits(); // "Reporter"
    }
    const suppression = { op_uuid: "op-del", type: "delete", table: TABLE, id: "f1", utilisateur: "juriste2", ...(baseVersion ? { base_version: baseVersion } : {}) };
    tirages.push({ mutations: [suppression] });
    await synchro.cycle();
    if (appliquee) {
      expect(await db.tableModule(TABLE).get("f1")).toBeUndefined();
      expect(await lireTombstones()).toEqual([expect.objectContaining({ id: "f1", deleted_by: "juriste2" })]);
      expect(await lireConflitsGardes()).toEqual([]);
      return;
    }
    expect(await db.tableModule(TABLE).get("f1")).toEqual(v2);
    expect(await lireTombstones()).toEqual([]);
    const [garde] = await lireConflitsGardes();
    const suppressionTenue = { fiche: { id: "f1", ...(baseVersion ? { version_enregistrement: baseVersion } : {}) }, origine: "distant", auteur: "juriste2", le: expect.any(String), suppression: true };
    expect(garde.versions).toEqual(conflitEnAttente ? [expect.objectContaining({ auteur: "juriste1", fiche: edition }), suppressionTenue] : [suppressionTenue]);
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ id: "f1", versions: garde.versions })]);
  });

  it("a package's deletion of a record whose colleague's edit is kept joins the kept entry, so \"Reporter\" loses neither", async () => {
    const v1 = (await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "proprietaire"))!;
    await enregistrerFiche(TABLE, { id: "f1", observations: "Note du propriétaire" }, "proprietaire");
    const edition = { ...v1, op_uuid: "op-j1", version_enregistrement: 2, observations: "Note de juriste1" };
    await new SynchroProprietaire(hote([{ mutations: [{ op_uuid: "op-j1", type: "upsert", table: TABLE, record: edition, utilisateur: "juriste1" }] }])).cycle();
    const suppression = { table: TABLE, id: "f1", deleted_at: SUPPRIMEE_LE, deleted_by: "juriste2", version_enregistrement: 1 };
    await importerPaquet(JSON.stringify({ version_format: 1, tables: {}, tombstones: [suppression] }), "chef");
    viderConflits(); // "Reporter"
    const [garde] = await lireConflitsGardes();
    expect(garde.versions).toEqual([
      expect.objectContaining({ auteur: "juriste1", fiche: edition }),
      expect.objectContaining({ auteur: "juriste2", suppression: true }),
    ]);
  });

  it("a waiting conflict holding a colleague's edit and a colleague's deletion: taking the edit sets the deletion aside", async () => {
    const v1 = (await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "proprietaire"))!;
    await enregistrerFiche(TABLE, { id: "f1", observations: "Note du propriétaire" }, "proprietaire");
    const edition = { ...v1, op_uuid: "op-j1", version_enregistrement: 2, observations: "Note de juriste1", modifie_le: "2026-12-14T08:00:00.000Z" };
    const synchro = new SynchroProprietaire(
      hote([
        { mutations: [{ op_uuid: "op-j1", type: "upsert", table: TABLE, record: edition, utilisateur: "juriste1" }] },
        { mutations: [{ op_uuid: "op-del", type: "delete", table: TABLE, id: "f1", utilisateur: "juriste2" }] },
      ]),
    );
    await synchro.cycle();
    await synchro.cycle();
    render(<ModaleConflitsSync utilisateur="chef" />);
    const fenetre = screen.getByRole("dialog");
    await waitFor(() => expect(colonnes(fenetre)).toEqual(["Champ", "Ma version locale (v2)", "Version distante / Maître (v2)", "Suppression distante"]));
    await userEvent.click(within(fenetre).getByRole("button", { name: /^Prendre la version de juriste1/ }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ observations: "Note de juriste1", version_enregistrement: 3 });
    expect((await journal()).slice(-2)).toEqual([
      ["chef", "CONFLIT_SUPPRESSION_ECARTEE", expect.stringMatching(/^auteur=juriste2;version=\?;le=/)],
      ["chef", "CONFLIT_RESOLU_DISTANT", "version=3"],
    ]);
    expect(await lireConflitsGardes()).toEqual([]);
  });

  it("a record the owner deleted while a colleague's older edit waited comes back above the version its deletion removed", async () => {
    let fiche = (await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "proprietaire"))!;
    const ancienne = { ...fiche, op_uuid: "op-j1", version_enregistrement: 2, observations: "Note de juriste1" };
    for (let i = 0; i < 4; i++) fiche = (await enregistrerFiche(TABLE, { id: "f1", observations: `Suivi ${i}` }, "proprietaire"))!; // version 5
    await new SynchroProprietaire(hote([{ mutations: [{ op_uuid: "op-j1", type: "upsert", table: TABLE, record: ancienne, utilisateur: "juriste1" }] }])).cycle();
    await supprimerFiches(TABLE, ["f1"], "proprietaire");
    render(<ModaleConflitsSync utilisateur="chef" />);
    await userEvent.click(await screen.findByRole("button", { name: "Prendre la version distante" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    // Version 6: a device still holding version 5 takes it as the newer one.
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ observations: "Note de juriste1", version_enregistrement: 6 });
    expect(await lireTombstones()).toEqual([]);
  });
});
