import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  CLE_ORIENTATIONS,
  ORIENTATIONS_PAR_DEFAUT,
  definirOrientation,
  lireOrientation,
  lireOrientations,
  reinitialiserOrientations,
} from "./orientation.ts";

const stocke = () => JSON.parse(localStorage.getItem(CLE_ORIENTATIONS) ?? "null") as unknown;

describe("orientation preferences", () => {
  beforeEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it("opens record sheets in portrait and lists and blank forms in landscape when nothing is stored", () => {
    expect(lireOrientations()).toEqual({ fiche: "portrait", liste: "landscape", vierge: "landscape", contrat: "portrait", derniere: "portrait" });
    expect(lireOrientation("fiche")).toBe("portrait");
    expect(lireOrientation("liste")).toBe("landscape");
    expect(lireOrientation("vierge")).toBe("landscape");
  });

  it("stores the chosen type and the last choice, writing every key back", () => {
    localStorage.setItem(CLE_ORIENTATIONS, JSON.stringify({ liste: "portrait", contrat: "landscape" }));
    definirOrientation("fiche", "landscape");
    expect(stocke()).toEqual({ fiche: "landscape", liste: "portrait", vierge: "landscape", contrat: "landscape", derniere: "landscape" });
    definirOrientation("vierge", "portrait");
    expect(lireOrientations()).toEqual({ fiche: "landscape", liste: "portrait", vierge: "portrait", contrat: "landscape", derniere: "portrait" });
  });

  it.each([
    ["damaged JSON", "{fiche:"],
    ["a list", JSON.stringify(["landscape"])],
    ["a number", "12"],
    ["unknown values", JSON.stringify({ fiche: "paysage", liste: 1, vierge: null, derniere: "LANDSCAPE" })],
  ])("falls back to the defaults for %s", (_nom, brut) => {
    localStorage.setItem(CLE_ORIENTATIONS, brut);
    expect(lireOrientations()).toEqual(ORIENTATIONS_PAR_DEFAUT);
  });

  it("keeps valid values next to invalid ones", () => {
    localStorage.setItem(CLE_ORIENTATIONS, JSON.stringify({ fiche: "landscape", liste: "horizontal" }));
    expect(lireOrientations()).toMatchObject({ fiche: "landscape", liste: "landscape" });
  });

  it("reset removes the key", () => {
    definirOrientation("liste", "portrait");
    reinitialiserOrientations();
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
    expect(lireOrientation("liste")).toBe("landscape");
  });

  it("keeps working when storage refuses access", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    expect(lireOrientations()).toEqual(ORIENTATIONS_PAR_DEFAUT);
    const premier = definirOrientation("fiche", "landscape");
    expect(premier).toMatchObject({ preferences: { fiche: "landscape", derniere: "landscape" }, enregistre: false });
    // The next choice builds on the preferences in force, not on the store that kept nothing.
    expect(definirOrientation("liste", "portrait", premier.preferences).preferences).toEqual({ ...ORIENTATIONS_PAR_DEFAUT, fiche: "landscape", liste: "portrait", derniere: "portrait" });
  });
});
