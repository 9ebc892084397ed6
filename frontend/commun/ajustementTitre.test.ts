import { describe, expect, it } from "vitest";
import { ajusterTitre, AJUSTEMENT_ENTETE } from "./ajustementTitre.ts";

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
