import { describe, expect, it } from "vitest";
import { clavierOuvert, disposition } from "./appareil.ts";

describe("layout", () => {
  it.each([
    [390, 844, false, "telephone"],
    [639, 900, false, "telephone"],
    [640, 900, false, "tablette"],
    [1023, 768, false, "tablette"],
    [1024, 768, false, "bureau"],
    [844, 390, true, "telephone"],
    [844, 390, false, "tablette"],
    [921, 400, true, "tablette"],
    [800, 501, true, "tablette"],
  ] as const)("%i × %i, coarse pointer %s → %s", (largeur, hauteur, grossier, attendu) => {
    expect(disposition(largeur, hauteur, grossier)).toBe(attendu);
  });
});

describe("on-screen keyboard", () => {
  const champ = (balise: string, type?: string) => {
    const element = document.createElement(balise);
    if (type) element.setAttribute("type", type);
    return element;
  };
  it.each([
    [champ("input"), true],
    [champ("input", "tel"), true],
    [champ("textarea"), true],
    [champ("select"), true],
    [champ("input", "checkbox"), false],
    [champ("input", "range"), false],
    [champ("input", "file"), false],
    [champ("button"), false],
  ])("focus on %s", (element, attendu) => {
    expect(clavierOuvert({ largeur: 390, hauteurFenetre: 844, hauteurVisible: 844, focus: element })).toBe(attendu);
    expect(clavierOuvert({ largeur: 700, hauteurFenetre: 844, hauteurVisible: 300, focus: element })).toBe(false);
  });
  it("counts a visual viewport below 78 % of the window as open", () => {
    expect(clavierOuvert({ largeur: 390, hauteurFenetre: 1000, hauteurVisible: 779, focus: null })).toBe(true);
    expect(clavierOuvert({ largeur: 390, hauteurFenetre: 1000, hauteurVisible: 780, focus: null })).toBe(false);
  });
});
