import { beforeEach, describe, expect, it } from "vitest";
import type { MutationEnAttente } from "./contrat.ts";
import { ajouterALaFile, appartientA, CLE_FILE_HORS_LIGNE, CLE_FILE_ILLISIBLE, libererRetenues, lireFile, reglerFile, retirerFiche } from "./fileHorsLigne.ts";

const T = "permanences_ecoute_juridique";
const T2 = "mediations_communautaires";

const up = (op: string, id: string, champs: Record<string, unknown> = {}, extra: Partial<MutationEnAttente> = {}): MutationEnAttente => ({
  op_uuid: op,
  type: "upsert",
  table: T,
  record: { id, ...champs },
  cree_le: "2026-01-01T00:00:00.000Z",
  compte_id: "c1",
  ...extra,
});
const del = (op: string, id: string, table = T): MutationEnAttente => ({ op_uuid: op, type: "delete", table, id, cree_le: "2026-01-01T00:00:00.000Z", compte_id: "c1" });

beforeEach(() => localStorage.clear());

describe("the stored queue", () => {
  it("reads only well-formed entries, and an unreadable value as empty", () => {
    localStorage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify([up("a", "f1"), { op_uuid: "", type: "upsert", table: T }, { op_uuid: "b", type: "vider", table: T }, null, del("c", "f2")]));
    expect(lireFile(localStorage).map((e) => e.op_uuid)).toEqual(["a", "c"]);
    localStorage.setItem(CLE_FILE_HORS_LIGNE, "{pas du json");
    expect(lireFile(localStorage)).toEqual([]);
  });

  it("keeps a stored value it cannot read whole aside before writing the queue again", () => {
    const abime = JSON.stringify([up("a", "f1"), { op_uuid: "b", type: "vider", table: T }]);
    localStorage.setItem(CLE_FILE_HORS_LIGNE, abime);
    ajouterALaFile(localStorage, up("c", "f2"));
    expect(localStorage.getItem(CLE_FILE_ILLISIBLE)).toBe(abime);
    expect(lireFile(localStorage).map((e) => e.op_uuid)).toEqual(["a", "c"]);
    // A readable queue is written over without a copy.
    localStorage.removeItem(CLE_FILE_ILLISIBLE);
    ajouterALaFile(localStorage, up("d", "f3"));
    expect(localStorage.getItem(CLE_FILE_ILLISIBLE)).toBeNull();
  });

  it("adds at the end, a repeated op_uuid moving to the end; a flush removes only what it settled, on the queue as stored now", () => {
    ajouterALaFile(localStorage, up("a", "f1"));
    ajouterALaFile(localStorage, up("b", "f2"));
    ajouterALaFile(localStorage, up("a", "f1", { v: 2 }));
    expect(lireFile(localStorage).map((e) => e.op_uuid)).toEqual(["b", "a"]);
    // A flush that began with [b, a] settles b and holds a back; c arrived in the meantime.
    ajouterALaFile(localStorage, up("c", "f3"));
    reglerFile(localStorage, new Set(["b"]), new Set(["a"]));
    expect(lireFile(localStorage).map((e) => [e.op_uuid, e.en_conflit ?? false])).toEqual([["a", true], ["c", false]]);
  });

  it("a settled conflict removes the account's entries of that record only; a new session releases held-back entries", () => {
    for (const e of [up("a", "f1", {}, { en_conflit: true }), up("b", "f1", {}, { compte_id: "c2", en_conflit: true }), up("c", "f2"), del("d", "f1"), del("e", "f1", T2)]) {
      ajouterALaFile(localStorage, e);
    }
    retirerFiche(localStorage, "c1", T, "f1");
    expect(lireFile(localStorage).map((e) => e.op_uuid)).toEqual(["b", "c", "e"]);
    libererRetenues(localStorage, "c1");
    expect(lireFile(localStorage).find((e) => e.op_uuid === "b")?.en_conflit).toBe(true);
    libererRetenues(localStorage, "c2");
    expect(lireFile(localStorage).some((e) => e.en_conflit)).toBe(false);
  });

  it.each([
    ["c1", "c1", true],
    ["c2", "c1", false],
    [undefined, "c1", true],
  ])("entry of %s, session of %s: %s", (proprietaire, session, attendu) => {
    expect(appartientA({ ...up("a", "f1"), compte_id: proprietaire }, session)).toBe(attendu);
  });
});
