import { describe, expect, it } from "vitest";
import type { MutationEnAttente } from "./contrat.ts";
import { construireRegistres, garderInchanges } from "./registres.ts";

const T = "permanences_ecoute_juridique";
const T2 = "mediations_communautaires";

const up = (op: string, id: string, champs: Record<string, unknown> = {}): MutationEnAttente => ({
  op_uuid: op,
  type: "upsert",
  table: T,
  record: { id, ...champs },
  cree_le: "2026-01-01T00:00:00.000Z",
});
const del = (op: string, id: string, table = T): MutationEnAttente => ({ op_uuid: op, type: "delete", table, id, cree_le: "2026-01-01T00:00:00.000Z" });

describe("registers: the snapshot with the queue replayed on top", () => {
  const snapshot = {
    [T]: [
      { id: "f1", nom: "A", est_formation: false },
      { id: "f2", nom: "B" },
    ],
    [T2]: [{ id: "m1" }],
    tables_inconnue: [{ id: "x" }],
  };

  it.each<[string, MutationEnAttente[], Record<string, string[]>]>([
    ["no queue", [], { [T]: ["f1:A", "f2:B"], [T2]: ["m1"] }],
    ["an upsert of a known record replaces it in place", [up("a", "f2", { nom: "B2" })], { [T]: ["f1:A", "f2:B2"], [T2]: ["m1"] }],
    ["a new record goes first", [up("a", "f9", { nom: "N" })], { [T]: ["f9:N", "f1:A", "f2:B"], [T2]: ["m1"] }],
    ["a delete removes it", [del("a", "m1", T2)], { [T]: ["f1:A", "f2:B"], [T2]: [] }],
    ["in order: created then deleted", [up("a", "f9"), del("b", "f9")], { [T]: ["f1:A", "f2:B"], [T2]: ["m1"] }],
    ["a table outside the catalogue is ignored", [{ ...up("a", "z"), table: "comptes" }], { [T]: ["f1:A", "f2:B"], [T2]: ["m1"] }],
  ])("%s", (_cas, file, attendu) => {
    const registres = construireRegistres(snapshot, file);
    for (const [table, ids] of Object.entries(attendu)) {
      expect(registres[table].map((f) => (f.nom ? `${f.id}:${String(f.nom)}` : f.id))).toEqual(ids);
    }
    expect(registres).not.toHaveProperty("tables_inconnue");
    expect(registres).not.toHaveProperty("comptes");
    expect(snapshot[T].map((f) => f.nom)).toEqual(["A", "B"]);
  });

  it("has one list per module table, a non-list table giving an empty one", () => {
    const registres = construireRegistres({ [T]: [{ id: "f1" }, { id: "f2", est_formation: true }], [T2]: "pas une liste" }, []);
    expect(Object.keys(registres)).toHaveLength(5);
    expect(registres[T2]).toEqual([]);
    expect(registres[T]).toHaveLength(2);
  });
});

describe("registers rebuilt after a change", () => {
  it("keep every list whose content is unchanged, and the whole object when none changed", () => {
    const avant = construireRegistres({ [T]: [{ id: "f1" }], [T2]: [{ id: "m1" }] }, []);
    const pareil = garderInchanges(avant, construireRegistres({ [T]: [{ id: "f1" }], [T2]: [{ id: "m1" }] }, []));
    expect(pareil).toBe(avant);
    const apres = garderInchanges(avant, construireRegistres({ [T]: [{ id: "f1" }], [T2]: [{ id: "m1", nom: "changé" }] }, []));
    expect(apres).not.toBe(avant);
    expect(apres[T]).toBe(avant[T]);
    expect(apres[T2]).not.toBe(avant[T2]);
    expect(apres[T2]).toEqual([{ id: "m1", nom: "changé" }]);
  });
});
