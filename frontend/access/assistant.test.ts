import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installerCleDonnees, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { CLE_BROUILLON_ASSISTANT, ecrireBrouillon, lireBrouillon } from "./assistant.ts";

const BROUILLON = {
  etape: 2,
  identifiant: "proprietaire",
  nomOrganisme: "Clinique juridique de Mfoa",
  paysCode: "CG",
  villeSignature: "Pointe-Noire",
  signataireNom: "Zérbinette Ouédraogo-Kaboré",
  signataireFonction: "La Directrice",
};

beforeEach(() => {
  localStorage.clear();
  oublierCleDonnees();
});
afterEach(() => oublierCleDonnees());

describe("the set-up draft", () => {
  it.each([
    ["in clear without a data key", null, true],
    ["sealed with a data key", new Uint8Array(32).fill(8), false],
  ])("is stored %s and restored", (_, cle, lisible) => {
    if (cle) installerCleDonnees(cle);
    ecrireBrouillon(BROUILLON);
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)!.includes("Ouédraogo")).toBe(lisible);
    expect(lireBrouillon()).toEqual(BROUILLON);
  });

  it("that cannot be opened or parsed gives the initial values", () => {
    installerCleDonnees(new Uint8Array(32).fill(8));
    ecrireBrouillon(BROUILLON);
    oublierCleDonnees();
    expect(lireBrouillon().signataireNom).toBe("");
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, "{pas du json");
    expect(lireBrouillon().etape).toBe(1);
  });
});
