import { describe, expect, it } from "vitest";
import { ID_ENTETE, REGLAGES_PAR_DEFAUT, type ReglagesAlignement } from "../documents/index.ts";
import { appliquerChoix, libelleCible, type CibleAlignement } from "./useAlignementModule.ts";

const CELLULE: CibleAlignement = { idLigne: "r1", cle: "montant_verse", libelle: "Montant exécuté", numeroLigne: 2 };
const ENTETE: CibleAlignement = { idLigne: ID_ENTETE, cle: "statut", libelle: "Statut", numeroLigne: 0 };
const DEPART: ReglagesAlignement = {
  densiteGlobale: "normal",
  colonnes: { statut: { v: "top" } },
  cellules: { "r1::montant_verse": { pad: "compact" } },
};

describe("a toolbar choice", () => {
  it.each([
    { cas: "padding without a target sets the module density", cible: null, portee: "cellule", choix: { pad: "confort" }, attendu: { ...DEPART, densiteGlobale: "confort" } },
    { cas: "an alignment without a target changes nothing", cible: null, portee: "cellule", choix: { h: "right" }, attendu: DEPART },
    {
      cas: "scope column merges into the target column",
      cible: ENTETE,
      portee: "colonne",
      choix: { h: "left" },
      attendu: { ...DEPART, colonnes: { statut: { v: "top", h: "left" } } },
    },
    {
      cas: "scope cell merges into the target cell",
      cible: CELLULE,
      portee: "cellule",
      choix: { v: "bottom" },
      attendu: { ...DEPART, cellules: { "r1::montant_verse": { pad: "compact", v: "bottom" } } },
    },
    {
      cas: "scope column from a cell target acts on that cell's column",
      cible: CELLULE,
      portee: "colonne",
      choix: { pad: "confort" },
      attendu: { ...DEPART, colonnes: { ...DEPART.colonnes, montant_verse: { pad: "confort" } } },
    },
  ] as const)("$cas", ({ cible, portee, choix, attendu }) => {
    expect(appliquerChoix(DEPART, cible, portee, choix)).toEqual(attendu);
  });

  it("leaves the settings it was given untouched", () => {
    const avant = structuredClone(DEPART);
    appliquerChoix(DEPART, CELLULE, "cellule", { h: "center" });
    expect(DEPART).toEqual(avant);
    expect(appliquerChoix(REGLAGES_PAR_DEFAUT, null, "cellule", { pad: "compact" }).densiteGlobale).toBe("compact");
  });
});

describe("the toolbar's target label", () => {
  it.each([
    { cible: null, attendu: "Cliquez sur une cellule du tableau" },
    { cible: ENTETE, attendu: "En-tête · Statut" },
    { cible: CELLULE, attendu: "Ligne 2 · Montant exécuté" },
  ])("$attendu", ({ cible, attendu }) => {
    expect(libelleCible(cible)).toBe(attendu);
  });
});
