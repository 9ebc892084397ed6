import "fake-indexeddb/auto";
import { beforeEach, describe, expect, it } from "vitest";
import { db, enregistrerFiche, marquerChanges, prendreChangements, supprimerFiches } from "../../data/index.ts";
import { FICHES_SUIVIES_MAX } from "../../data/suiviChangements.ts";
import { viderBase } from "../../data/test-utils.ts";
import { construireDifference } from "./differencePublication.ts";
import { construireSnapshotEtParties } from "./snapshot.ts";

const TABLE = "permanences_ecoute_juridique";
const AUTRE = "mediations_communautaires";

/** A whole publish, as the cycle makes first: the rows written before it are taken. */
async function publicationComplete() {
  prendreChangements();
  return (await construireSnapshotEtParties()).parties;
}

async function difference() {
  const publiees = await publicationComplete();
  return async () => {
    const d = await construireDifference(prendreChangements(), publiees);
    return d === null ? null : (JSON.parse(d.json) as Record<string, unknown>);
  };
}

beforeEach(viderBase);

describe("the owner's difference since its last publish", () => {
  it("holds nothing when nothing was written", async () => {
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const suivante = await difference();
    expect(await suivante()).toEqual({});
  });

  it("holds the records written, as stored, and only those", async () => {
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await enregistrerFiche(AUTRE, { id: "m1" }, "chef");
    const suivante = await difference();
    const creee = await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "M. B" }, "chef");
    await enregistrerFiche(TABLE, { ...creee, op_uuid: "op-suivante", beneficiaire_nom: "M. B. Diallo" }, "chef"); // changed twice: sent once, as it ends
    expect(await suivante()).toEqual({ tables: { [TABLE]: [await db.tableModule(TABLE).get("f2")] } });
    expect((await db.tableModule(TABLE).get("f2"))?.beneficiaire_nom).toBe("M. B. Diallo");
  });

  it("names deleted records, their tombstones, and leaves training records out as if absent", async () => {
    await enregistrerFiche(TABLE, { id: "f1" }, "chef");
    const suivante = await difference();
    await supprimerFiches(TABLE, ["f1"], "chef");
    await enregistrerFiche(TABLE, { id: "exercice" }, "chef", true);
    const d = await suivante();
    expect(d?.supprimees).toEqual({ [TABLE]: ["f1", "exercice"] });
    expect(d?.tables).toBeUndefined();
    expect(d?.tombstones).toEqual([expect.objectContaining({ table: TABLE, id: "f1", deleted_by: "chef" })]);
  });

  it("holds each other part only when its text changed", async () => {
    await db.comptes.put({ id: "c1", identifiant: "juriste1", actif: true });
    const suivante = await difference();
    await db.comptes.put({ id: "c1", identifiant: "juriste1", actif: true }); // written, unchanged
    expect(await suivante()).toEqual({});
    await db.comptes.put({ id: "c1", identifiant: "juriste1", actif: false });
    await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Clinique du port" } });
    const publiees = (await construireSnapshotEtParties()).parties;
    const d = JSON.parse((await construireDifference(new Map(), { ...publiees, comptes: "[]", structure: "{}" }))!.json);
    expect(d.comptes).toEqual([{ id: "c1", identifiant: "juriste1", actif: false }]);
    expect(d.structure.nomOrganisme).toBe("Clinique du port");
    expect(d.invitations).toBeUndefined();
  });

  it("asks for the whole snapshot when a table may have changed anywhere (a restore empties it)", async () => {
    await enregistrerFiche(TABLE, { id: "f1" }, "chef");
    const suivante = await difference();
    await db.tableModule(TABLE).clear();
    expect(await suivante()).toBeNull();
    marquerChanges(AUTRE, "toute");
    expect(await construireDifference(prendreChangements(), await publicationComplete())).toBeNull();
  });
});

describe("rows followed between two publishes", () => {
  it("are the module records only, and a whole table past the bound", async () => {
    prendreChangements();
    await db.comptes.put({ id: "c1" });
    await db.meta.put({ cle: "x", valeur: 1 });
    await enregistrerFiche(TABLE, { id: "f1" }, "chef");
    expect([...prendreChangements()]).toEqual([[TABLE, new Set(["f1"])]]);
    marquerChanges(TABLE, Array.from({ length: FICHES_SUIVIES_MAX + 1 }, (_, i) => `f${i}`));
    expect(prendreChangements().get(TABLE)).toBe("toute");
  });
});
