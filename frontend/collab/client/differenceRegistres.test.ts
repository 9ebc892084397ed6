import { describe, expect, it } from "vitest";
import { appliquerDifferenceTables } from "./differenceRegistres.ts";

const T = "permanences_ecoute_juridique";
const M = "mediations_communautaires";
const f = (id: string, nom = id) => ({ id, nom });

describe("a difference applied to the tables a phone holds", () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ["a record changed in place", { tables: { [T]: [f("b", "B2")] } }, { [T]: [f("a"), f("b", "B2"), f("c")] }],
    ["a record added at the end", { tables: { [T]: [f("d")] } }, { [T]: [f("a"), f("b"), f("c"), f("d")] }],
    ["a record deleted", { supprimees: { [T]: ["b"] } }, { [T]: [f("a"), f("c")] }],
    ["deleted then back: removed, then added", { supprimees: { [T]: ["b"] }, tables: { [T]: [f("b", "B3")] } }, { [T]: [f("a"), f("c"), f("b", "B3")] }],
    ["a table the phone did not hold", { tables: { [M]: [f("m")] } }, { [T]: [f("a"), f("b"), f("c")], [M]: [f("m")] }],
    ["entries that are not records are left out", { tables: { [T]: [{ nom: "sans id" }, { id: "" }, "x", f("e")] }, supprimees: { [T]: [3, null] } }, { [T]: [f("a"), f("b"), f("c"), f("e")] }],
  ])("%s", (_cas, difference, attendu) => {
    const tenues = { [T]: [f("a"), f("b"), f("c")] };
    expect(appliquerDifferenceTables(tenues, difference)).toEqual(attendu);
    expect(tenues[T]).toEqual([f("a"), f("b"), f("c")]); // what the phone held is not changed in place
  });

  it("keeps the lists and records it does not touch as the same objects, and the whole object when nothing changes", () => {
    const tenues = { [T]: [f("a"), f("b")], [M]: [f("m")] };
    const apres = appliquerDifferenceTables(tenues, { tables: { [T]: [f("b", "B2")] } }) as Record<string, unknown[]>;
    expect(apres[M]).toBe(tenues[M]);
    expect(apres[T][0]).toBe(tenues[T][0]);
    expect(appliquerDifferenceTables(tenues, { tables: {}, supprimees: {} })).toBe(tenues);
    expect(appliquerDifferenceTables(tenues, {})).toBe(tenues);
  });

  it("gives the same registers as the whole snapshot after a record changed twice, one deleted and one added", () => {
    let tenues: Readonly<Record<string, unknown>> = { [T]: [f("a"), f("b"), f("c")] };
    tenues = appliquerDifferenceTables(tenues, { tables: { [T]: [f("a", "A2")] } });
    tenues = appliquerDifferenceTables(tenues, { tables: { [T]: [f("a", "A3"), f("d")] }, supprimees: { [T]: ["c"] } });
    expect(tenues).toEqual({ [T]: [f("a", "A3"), f("b"), f("d")] });
  });
});
