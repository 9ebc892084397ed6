import { describe, expect, it } from "vitest";
import { dimensionsBornees } from "./images.ts";

describe("bounded image size", () => {
  it.each([
    { l: 400, h: 300, attendu: { largeur: 400, hauteur: 300 } },
    { l: 800, h: 800, attendu: { largeur: 800, hauteur: 800 } },
    { l: 4000, h: 3000, attendu: { largeur: 800, hauteur: 600 } },
    { l: 1000, h: 4000, attendu: { largeur: 200, hauteur: 800 } },
    { l: 10000, h: 5, attendu: { largeur: 800, hauteur: 1 } },
  ])("$l × $h is drawn at $attendu", ({ l, h, attendu }) => {
    expect(dimensionsBornees(l, h)).toEqual(attendu);
  });

  it.each([[0, 10], [10, 0], [Number.NaN, 10]])("%s × %s is refused", (l, h) => {
    expect(() => dimensionsBornees(l, h)).toThrow();
  });
});
