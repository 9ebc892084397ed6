import { describe, expect, it } from "vitest";
import { convertirSaisieNumerique, ecrireNombreFrancais, grouperNombre, lireNombreFrancais } from "./saisieNumerique.ts";

describe("numbers written the French way", () => {
  it.each([
    ["12 500", 12500],
    ["12\u00a0500\u202f000", 12500000],
    ["12 500,50", 12500.5],
    ["12.500,50", 12500.5],
    ["1.234.567", 1234567],
    ["0,75", 0.75],
    ["1,5", 1.5],
    // A dot that does not group thousands is the decimal point numbers are stored with.
    ["12500.5", 12500.5],
    ["0.75", 0.75],
    ["-500", -500],
    ["-2 500,25", -2500.25],
    ["300 000 FCFA", 300000],
    ["1,5E+06", 1500000],
    ["1,2,3", null],
    ["5-3", null],
    ["abc", null],
    ["", null],
    ["-", null],
  ])("%j reads as %j", (texte, nombre) => expect(lireNombreFrancais(texte)).toBe(nombre));

  it.each([12500, 12500.5, 0.75, -2500.25, 123.456, 1234567.891, 1e21, 1e-7])("%j is written so that it reads back unchanged", (n) =>
    expect(lireNombreFrancais(ecrireNombreFrancais(n))).toBe(n),
  );

  it("writes decimals with a comma and whole numbers as plain digits", () => {
    expect([12500.5, 300000, -0.75].map(ecrireNombreFrancais)).toEqual(["12500,5", "300000", "-0,75"]);
  });
});

describe("numeric boxes", () => {
  it.each([
    ["12 500,50", 12500.5],
    ["abc", ""],
    ["-", ""],
  ])("typed %j stores %j", (saisie, valeur) => expect(convertirSaisieNumerique(saisie)).toBe(valeur));

  it.each([
    [12500, "12 500"],
    [1234567.89, "1 234 567"],
    [-2500, "-2 500"],
    [0, "0"],
    ["", ""],
    ["300000", "300 000"],
    ["12 500,50", "12 500"],
  ])("%j shows %j without the focus", (valeur, texte) => expect(grouperNombre(valeur)).toBe(texte));
});
