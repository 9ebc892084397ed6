import "fake-indexeddb/auto";
import { beforeEach, describe, expect, it } from "vitest";
import { db, enregistrerFiche, verifierChaineJournal } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { enregistrerSaisieProprietaire } from "./saisieProprietaire.ts";

const TABLE = "permanences_ecoute_juridique";

beforeEach(async () => {
  await viderBase();
  viderConflits();
});

describe("enregistrerSaisieProprietaire", () => {
  it("opens a conflict when a colleague's change arrived while the form was open, and writes nothing", async () => {
    const ouverte = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A", observations: "x" }, "chef");
    const collegue = await enregistrerFiche(TABLE, { id: "f1", op_uuid: "op-c", observations: "vue par le juriste" }, "juriste1");
    const resultat = await enregistrerSaisieProprietaire(TABLE, { id: "f1", beneficiaire_nom: "Mme A. Diallo", observations: "x" }, 1, "chef");
    expect(resultat.fiche).toBeUndefined();
    expect(await db.tableModule(TABLE).get("f1")).toEqual(collegue);
    const local = { ...ouverte, op_uuid: collegue!.op_uuid, modifie_le: collegue!.modifie_le, beneficiaire_nom: "Mme A. Diallo", observations: "x", version_enregistrement: 1 };
    expect(conflitsEnAttente()).toEqual([
      {
        table: TABLE,
        id: "f1",
        local,
        distant: collegue,
        source: "wifi",
        // The owner's refused save is held by the conflict alone: it is kept as one of its versions.
        versions: [{ fiche: local, origine: "local", auteur: "chef", le: expect.any(String) }],
      },
    ]);
  });

  it.each([
    ["on the stored version", 1, 2],
    ["a new record", null, 1],
  ])("saves %s with its journal entry", async (_cas, base, versionAttendue) => {
    if (base !== null) await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const resultat = await enregistrerSaisieProprietaire(TABLE, { id: "f1", beneficiaire_nom: "Mme B" }, base, "chef");
    expect(resultat.fiche).toMatchObject({ beneficiaire_nom: "Mme B", version_enregistrement: versionAttendue });
    expect(conflitsEnAttente()).toEqual([]);
    expect(await db.journal.count()).toBe(versionAttendue);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });
});
