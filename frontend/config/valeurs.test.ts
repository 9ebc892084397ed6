import { describe, expect, it } from "vitest";
import { estVide, lireNombre, texteDe } from "./index.ts";

describe("stored values", () => {
  it.each([
    // value, as text, empty
    [undefined, "", true],
    [null, "", true],
    ["", "", true],
    [" \u00a0 ", " \u00a0 ", true],
    [0, "0", false],
    [false, "false", false],
    ["0", "0", false],
    [" Awa ", " Awa ", false],
  ])("%j reads as %j, empty: %s", (valeur, texte, vide) => {
    expect(texteDe(valeur)).toBe(texte);
    expect(estVide(valeur)).toBe(vide);
  });

  it.each([
    ["12 500", 12500],
    ["12\u202f500,5", 12500.5],
    ["-3", -3],
    [42, 42],
    ["", null],
    ["douze", null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [true, null],
  ])("reads %j as the number %j", (valeur, nombre) => {
    expect(lireNombre(valeur)).toBe(nombre);
  });
});
