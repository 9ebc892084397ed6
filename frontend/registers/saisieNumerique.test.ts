import { describe, expect, it } from "vitest";
import { convertirSaisieNumerique, grouperNombre } from "./saisieNumerique.ts";

describe("numeric boxes", () => {
  it.each([
    ["12 500", 12500],
    ["12\u00a0500\u202f000", 12500000],
    ["-500", -500],
    ["1,5", 15],
    ["1.5", 15],
    ["abc", ""],
    ["", ""],
    ["-", ""],
    ["5-3", ""],
    ["300 000 FCFA", 300000],
  ])("typed %j stores %j", (saisie, valeur) => expect(convertirSaisieNumerique(saisie)).toBe(valeur));

  it.each([
    [12500, "12 500"],
    [1234567.89, "1 234 567"],
    [-2500, "-2 500"],
    [0, "0"],
    ["", ""],
    ["300000", "300 000"],
  ])("%j shows %j without the focus", (valeur, texte) => expect(grouperNombre(valeur)).toBe(texte));
});
