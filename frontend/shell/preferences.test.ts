import { afterEach, describe, expect, it } from "vitest";
import { appliquerTheme, lireTheme } from "./theme.ts";
import { appliquerAffichage, lireAffichage } from "./affichageFormulaire.ts";

afterEach(() => localStorage.clear());

describe("theme", () => {
  it.each([
    // global, per account, expected
    [null, null, "clair"],
    ["sombre", null, "sombre"],
    ["sombre", "clair", "sombre"],
    ["bleu", "sombre", "sombre"],
    [null, "sombre", "sombre"],
    ["", "violet", "clair"],
  ])("global %j, account %j → %s", (global, compte, attendu) => {
    if (global !== null) localStorage.setItem("okavix-theme", global);
    if (compte !== null) localStorage.setItem("okavix-theme-c1", compte);
    expect(lireTheme("c1")).toBe(attendu);
  });

  it("applies on the root element and writes the global and the account keys", () => {
    appliquerTheme("sombre", "c1");
    expect(document.documentElement.getAttribute("data-theme")).toBe("sombre");
    expect(localStorage.getItem("okavix-theme")).toBe("sombre");
    expect(localStorage.getItem("okavix-theme-c1")).toBe("sombre");
    appliquerTheme("clair");
    expect(localStorage.getItem("okavix-theme-c1")).toBe("sombre");
  });
});

describe("form display preferences", () => {
  it("takes the defaults of each layout, clamps stored values and prefers the account key", () => {
    expect(lireAffichage(false)).toMatchObject({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(lireAffichage(true)).toMatchObject({ hauteurChampPx: 40, espacementLibellePx: 2 });
    localStorage.setItem("okavix-form-affichage", JSON.stringify({ hauteurChampPx: 80, espacementLibellePx: "x" }));
    expect(lireAffichage(false, "c1")).toMatchObject({ hauteurChampPx: 56, espacementLibellePx: 8 });
    localStorage.setItem("okavix-form-affichage-c1", JSON.stringify({ hauteurChampPx: 12, espacementLibellePx: 30 }));
    expect(lireAffichage(false, "c1")).toMatchObject({ hauteurChampPx: 40, espacementLibellePx: 16 });
    localStorage.setItem("okavix-form-affichage", "{pas du json");
    expect(lireAffichage(false)).toMatchObject({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it("replaces desktop defaults left on a phone unless the user chose them, and writes the fix back", () => {
    localStorage.setItem("okavix-form-affichage-android", JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8 }));
    expect(lireAffichage(true)).toMatchObject({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(JSON.parse(localStorage.getItem("okavix-form-affichage-android")!)).toMatchObject({ hauteurChampPx: 40, espacementLibellePx: 2, versionSchema: 2 });
    localStorage.setItem("okavix-form-affichage-android", JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true }));
    expect(lireAffichage(true)).toMatchObject({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it("applies clamped values as custom properties and keeps the stored customised mark", () => {
    localStorage.setItem("okavix-form-affichage-c1", JSON.stringify({ hauteurChampPx: 48, espacementLibellePx: 6, personnaliseParUtilisateur: true }));
    const applique = appliquerAffichage({ hauteurChampPx: 99, espacementLibellePx: 1 }, false, "c1");
    expect(applique).toEqual({ hauteurChampPx: 56, espacementLibellePx: 2, personnaliseParUtilisateur: true, versionSchema: 2 });
    expect(document.documentElement.style.getPropertyValue("--okavix-field-height")).toBe("56px");
    expect(document.documentElement.style.getPropertyValue("--okavix-label-gap")).toBe("2px");
    expect(JSON.parse(localStorage.getItem("okavix-form-affichage")!)).toEqual(applique);
    expect(JSON.parse(localStorage.getItem("okavix-form-affichage-c1")!)).toEqual(applique);
  });
});
