import { describe, expect, it } from "vitest";
import { pourcentageZoom, zoomArriere, zoomAvant, zoomDuMode, zoomLargeur, zoomPage, zoomRetenu } from "./zoom.ts";

const PORTRAIT = { largeur: 794, hauteur: 1123 };
const PAYSAGE = { largeur: 1123, hauteur: 794 };

describe("viewer zoom", () => {
  it.each([
    [1, 1.12, 0.88],
    [1.95, 2, 1.83],
    [2, 2, 1.88],
    [0.25, 0.37, 0.2],
    [0.2, 0.32, 0.2],
    [0.52, 0.64, 0.4],
  ])("from %s: + gives %s, − gives %s", (depart, avant, arriere) => {
    expect(zoomAvant(depart)).toBe(avant);
    expect(zoomArriere(depart)).toBe(arriere);
  });

  it.each([
    ["a wide stage", { largeur: 2000, hauteur: 800 }, PORTRAIT, 1, 780 / 1123],
    ["a stage narrower than the sheet", { largeur: 600, hauteur: 2000 }, PORTRAIT, 580 / 794, 580 / 794],
    ["a tiny stage", { largeur: 100, hauteur: 100 }, PAYSAGE, 240 / 1123, 240 / 1123],
    ["a landscape sheet", { largeur: 1000, hauteur: 700 }, PAYSAGE, 980 / 1123, 680 / 794],
  ])("on %s fits the width and the page", (_nom, scene, feuille, largeur, page) => {
    expect(zoomLargeur(scene, feuille)).toBeCloseTo(largeur, 6);
    expect(zoomPage(scene, feuille)).toBeCloseTo(page, 6);
    expect(zoomDuMode("width", 0.5, scene, feuille)).toBeCloseTo(largeur, 6);
    expect(zoomDuMode("page", 0.5, scene, feuille)).toBeCloseTo(page, 6);
    expect(zoomDuMode("manual", 0.5, scene, feuille)).toBe(0.5);
  });

  it.each([
    [0.5, 0.503, 0.5],
    [0.5, 0.4961, 0.5],
    [0.5, 0.504, 0.504],
    [0.5, 0.49, 0.49],
  ])("from %s, a proposed %s keeps %s", (actuel, propose, retenu) => {
    expect(zoomRetenu(actuel, propose)).toBe(retenu);
  });

  it("shows the zoom as a whole percentage", () => {
    expect([pourcentageZoom(1), pourcentageZoom(0.7306), pourcentageZoom(2)]).toEqual(["100 %", "73 %", "200 %"]);
  });
});
