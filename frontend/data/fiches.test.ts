import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, verifierChaineJournal } from "./index.ts";
import { viderBase } from "./test-utils.ts";

const TABLE = "permanences_ecoute_juridique";
const fiches = () => db.tableModule(TABLE);

async function journal() {
  return db.journal.orderBy("horodatage").toArray();
}

beforeEach(viderBase);
afterEach(() => {
  vi.restoreAllMocks();
});

describe("enregistrerFiche", () => {
  it("creates then updates a record, keeping creation date and untouched fields, journaling each write", async () => {
    const creee = await enregistrerFiche(TABLE, { beneficiaire_nom: "Mme A", statut: "Résolu" }, "proprietaire");
    expect(creee).toMatchObject({ version_enregistrement: 1, est_exemple: false, est_formation: false });
    expect(creee!.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(creee!.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    const modifiee = await enregistrerFiche(
      TABLE,
      { id: creee!.id, statut: "En médiation", cree_le: "1999-01-01T00:00:00.000Z", observations: undefined },
      "juriste1",
    );
    expect(modifiee).toMatchObject({
      id: creee!.id,
      beneficiaire_nom: "Mme A",
      statut: "En médiation",
      version_enregistrement: 2,
      cree_le: creee!.cree_le,
    });
    expect(modifiee!.op_uuid).not.toBe(creee!.op_uuid);
    expect(await fiches().get(creee!.id)).toEqual(modifiee);

    const entrees = await journal();
    expect(entrees.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ["proprietaire", "CREATION", `${TABLE}:${creee!.id}`, "version=1"],
      ["juriste1", "MODIFICATION", `${TABLE}:${creee!.id}`, "version=2"],
    ]);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 2 });
  });

  it("ignores a replay of the operation already applied", async () => {
    const mutation = { id: "f-1", op_uuid: "op-123", beneficiaire_nom: "Mme B" };
    const premiere = await enregistrerFiche(TABLE, mutation, "collab_wifi");
    const rejouee = await enregistrerFiche(TABLE, { ...mutation, beneficiaire_nom: "Autre" }, "collab_wifi");
    expect(rejouee).toEqual(premiere);
    expect(await fiches().get("f-1")).toMatchObject({ beneficiaire_nom: "Mme B", version_enregistrement: 1 });
    expect(await db.journal.count()).toBe(1);
  });

  it("raises the version by exactly one per applied write whatever the caller sends", async () => {
    const envoyees = [50, 0, -3, "abc", undefined, 1];
    const obtenues: number[] = [];
    for (const version of envoyees) {
      const fiche = await enregistrerFiche(TABLE, { id: "f-v", version_enregistrement: version }, "collab_wifi");
      obtenues.push(fiche!.version_enregistrement);
    }
    expect(obtenues).toEqual([1, 2, 3, 4, 5, 6]);
  });

  it("revives a deleted record and removes its tombstone, except in training mode", async () => {
    await supprimerFiches(TABLE, ["f-x", "f-y"], "proprietaire");
    const revivee = await enregistrerFiche(TABLE, { id: "f-x", beneficiaire_nom: "Retour" }, "collab_wifi");
    expect(revivee!.version_enregistrement).toBe(1);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(["f-y"]);
    expect((await journal()).at(-1)).toMatchObject({ action: "CREATION", cible: `${TABLE}:f-x` });

    const entreesAvant = await db.journal.count();
    const formation = await enregistrerFiche(TABLE, { id: "f-y", beneficiaire_nom: "Exercice" }, "proprietaire", true);
    expect(formation!.est_formation).toBe(true);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(["f-y"]);
    expect(await db.journal.count()).toBe(entreesAvant);
  });

  it("sets the training flag from the caller on every write", async () => {
    await enregistrerFiche(TABLE, { id: "f-t" }, "proprietaire", true);
    const reelle = await enregistrerFiche(TABLE, { id: "f-t", est_formation: true }, "proprietaire");
    expect(reelle!.est_formation).toBe(false);
    expect(reelle!.version_enregistrement).toBe(2);
  });

  it("keeps the sample flag only while the caller does not clear it", async () => {
    await fiches().put({
      id: "ex-module1-1", op_uuid: "op-ex-module1-1", version_enregistrement: 1,
      cree_le: "2026-01-01T00:00:00.000Z", modifie_le: "2026-01-01T00:00:00.000Z", est_exemple: true, est_formation: false,
    });
    expect((await enregistrerFiche(TABLE, { id: "ex-module1-1", statut: "Résolu" }, "p"))!.est_exemple).toBe(true);
    expect((await enregistrerFiche(TABLE, { id: "ex-module1-1", est_exemple: false }, "p"))!.est_exemple).toBe(false);
  });
});

describe("supprimerFiches", () => {
  it("deletes, tombstones every id given (even without record) and journals the group", async () => {
    await enregistrerFiche(TABLE, { id: "a" }, "proprietaire");
    await enregistrerFiche(TABLE, { id: "b" }, "proprietaire");
    expect(await supprimerFiches(TABLE, ["a", "absent"], "gestion")).toBe(2);
    expect(await fiches().toCollection().primaryKeys()).toEqual(["b"]);
    const tombstones = await lireTombstones();
    expect(tombstones.map((t) => [t.table, t.id, t.deleted_by])).toEqual([
      [TABLE, "a", "gestion"],
      [TABLE, "absent", "gestion"],
    ]);
    expect(tombstones[0].deleted_at).toBe(tombstones[1].deleted_at);
    expect((await journal()).at(-1)).toMatchObject({
      utilisateur: "gestion", action: "SUPPRESSION_GROUPEE", cible: TABLE, details: "nb=2",
    });
  });

  it("keeps an existing tombstone in place with the new instant and user", async () => {
    await supprimerFiches(TABLE, ["a", "b"], "premier");
    const avant = await lireTombstones();
    await new Promise((r) => setTimeout(r, 5));
    await supprimerFiches(TABLE, ["a"], "second");
    const apres = await lireTombstones();
    expect(apres.map((t) => [t.id, t.deleted_by])).toEqual([["a", "second"], ["b", "premier"]]);
    expect(apres[0].deleted_at > avant[0].deleted_at).toBe(true);
  });

  it("writes nothing for an empty list", async () => {
    expect(await supprimerFiches(TABLE, [], "p")).toBe(0);
    expect(await db.journal.count()).toBe(0);
    expect(await db.meta.count()).toBe(0);
  });
});

describe("tables other than module tables", () => {
  it.each(["comptes", "journal", "meta", "parametres", "formation", "inconnue"])(
    "%s is never written nor journaled",
    async (table) => {
      await db.comptes.put({ id: "c1", identifiant: "proprietaire" });
      expect(await enregistrerFiche(table, { id: "c1", cle: "structure", role: "lecteur" }, "pirate")).toBeNull();
      expect(await supprimerFiches(table, ["c1", "structure"], "pirate")).toBe(0);
      expect(await db.comptes.get("c1")).toEqual({ id: "c1", identifiant: "proprietaire" });
      expect(await db.journal.count()).toBe(0);
      expect(await db.meta.count()).toBe(0);
      expect(await db.parametres.count()).toBe(0);
    },
  );
});

describe("atomic writes", () => {
  /** Makes the next journal append fail by reusing the id of an existing entry. */
  async function fairEchouerProchainJournal() {
    const existant = (await db.journal.toCollection().first())!;
    vi.spyOn(crypto, "randomUUID").mockReturnValue(existant.id as ReturnType<typeof crypto.randomUUID>);
  }

  it("leaves neither record nor tombstone change when the journal append of a write fails", async () => {
    await enregistrerFiche(TABLE, { id: "a", op_uuid: "op-a" }, "p");
    await supprimerFiches(TABLE, ["b"], "p");
    const tombstonesAvant = await lireTombstones();
    const journalAvant = await journal();

    await fairEchouerProchainJournal();
    await expect(enregistrerFiche(TABLE, { id: "b", op_uuid: "op-b" }, "p")).rejects.toThrow();
    await expect(enregistrerFiche(TABLE, { id: "a", op_uuid: "op-a2", statut: "Résolu" }, "p")).rejects.toThrow();

    expect(await fiches().get("b")).toBeUndefined();
    expect(await fiches().get("a")).toMatchObject({ op_uuid: "op-a", version_enregistrement: 1 });
    expect(await lireTombstones()).toEqual(tombstonesAvant);
    expect(await journal()).toEqual(journalAvant);
  });

  it("keeps the records and tombstones when the journal append of a deletion fails", async () => {
    await enregistrerFiche(TABLE, { id: "a", op_uuid: "op-a" }, "p");
    await fairEchouerProchainJournal();
    await expect(supprimerFiches(TABLE, ["a", "z"], "p")).rejects.toThrow();
    expect(await fiches().get("a")).toBeDefined();
    expect(await lireTombstones()).toEqual([]);
    expect(await db.journal.count()).toBe(1);
  });
});
