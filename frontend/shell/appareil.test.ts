import { describe, expect, it } from "vitest";
import { clavierOuvert, disposition } from "./appareil.ts";
import { ajusterTitre, AJUSTEMENT_ENTETE } from "./ajustementTitre.ts";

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

describe("title fitting", () => {
  /** A title whose text width follows its font size and letter spacing. */
  function titre(caracteres: number, boite: number) {
    const style = { fontSize: "", letterSpacing: "" } as CSSStyleDeclaration;
    return {
      style,
      clientWidth: boite,
      get scrollWidth() {
        const taille = parseFloat(style.fontSize);
        return caracteres * taille * (0.55 + parseFloat(style.letterSpacing || "0"));
      },
    };
  }
  it("keeps 16.5 px when the text fits", () => {
    const t = titre(10, 300);
    ajusterTitre(t, AJUSTEMENT_ENTETE);
    expect(t.style.fontSize).toBe("16.5px");
  });
  it("shrinks only as far as needed", () => {
    const t = titre(30, 220);
    ajusterTitre(t, AJUSTEMENT_ENTETE);
    const taille = parseFloat(t.style.fontSize);
    expect(taille).toBeLessThan(16.5);
    expect(taille).toBeGreaterThanOrEqual(11.2);
    expect(t.scrollWidth).toBeLessThanOrEqual(220.5);
    expect(t.style.letterSpacing).toBe("0em");
  });
  it("tightens the spacing after 11.2 px, then stops at 10 px and −0.04 em when nothing fits", () => {
    const t = titre(80, 100);
    ajusterTitre(t, AJUSTEMENT_ENTETE);
    // 60 steps: 13 size steps to 11.2, 8 spacing steps to -0.04, then 4 steps to 10 px.
    expect(t.style.fontSize).toBe("10px");
    expect(t.style.letterSpacing).toBe("-0.04em");
  });
});
