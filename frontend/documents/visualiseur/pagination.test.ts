import { describe, expect, it } from "vitest";
import { optionsTest, tableauTest } from "../a4/exemple-test.ts";
import { paginer } from "./pagination.ts";

const resume = (pages: ReturnType<typeof paginer>) => pages.map((p) => [p.numero, p.fin - p.debut, p.derniere]);

describe("viewer pages", () => {
  it.each([
    ["40 rows in landscape", "landscape", 40, [[1, 12, false], [2, 12, false], [3, 12, false], [4, 4, true]]],
    ["40 rows in portrait", "portrait", 40, [[1, 18, false], [2, 18, false], [3, 4, true]]],
    ["exactly 18 rows in portrait", "portrait", 18, [[1, 18, true]]],
    ["19 rows in portrait", "portrait", 19, [[1, 18, false], [2, 1, true]]],
    ["no row", "landscape", 0, [[1, 0, true]]],
  ] as const)("%s", (_nom, orientation, nbLignes, attendu) => {
    expect(resume(paginer(optionsTest({ orientation, ...tableauTest(nbLignes, 3) })))).toEqual(attendu);
  });

  it("covers every row once, in order", () => {
    const pages = paginer(optionsTest({ orientation: "landscape", ...tableauTest(40, 2) }));
    expect(pages.map((p) => [p.debut, p.fin])).toEqual([
      [0, 12],
      [12, 24],
      [24, 36],
      [36, 40],
    ]);
  });

  it.each([
    ["field pairs", { pairesFiche: [{ libelle: "a", valeur: "b", estMontant: false, pleineLargeur: false }] }, false],
    ["sections", { sections: [{ titre: "t", paragraphes: ["p"] }] }, false],
    ["a certificate", {}, true],
  ])("keeps a document with %s on one page whatever its length", (_nom, extra, certificat) => {
    const pages = paginer(optionsTest({ ...tableauTest(100, 3), ...extra }), certificat);
    expect(pages).toEqual([{ numero: 1, debut: 0, fin: 100, derniere: true }]);
  });
});
