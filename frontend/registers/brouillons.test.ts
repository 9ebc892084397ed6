import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installerCleDonnees, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { cleBrouillon, ecrireBrouillon, lireBrouillon } from "./brouillons.ts";

const NOM = "Zérbinette Ouédraogo-Kaboré";
const VALEURS = { beneficiaire_nom: NOM, motif: "Succession" };
const CLE = new Uint8Array(32).fill(5);

beforeEach(() => {
  localStorage.clear();
  oublierCleDonnees();
});
afterEach(() => oublierCleDonnees());

describe("drafts of new records", () => {
  it.each([
    ["without a data key, as readable JSON", null, true],
    ["with a data key, sealed", CLE, false],
  ])("are stored %s, and read back", (_, cle, lisible) => {
    if (cle) installerCleDonnees(cle);
    ecrireBrouillon("module1", false, VALEURS);
    const stocke = localStorage.getItem(cleBrouillon("module1", false))!;
    expect(stocke.includes(NOM)).toBe(lisible);
    expect(lireBrouillon("module1", false)).toEqual(VALEURS);
  });

  it("written in clear before encryption still read once a key is installed", () => {
    ecrireBrouillon("module2", true, VALEURS);
    installerCleDonnees(CLE);
    expect(lireBrouillon("module2", true)).toEqual(VALEURS);
  });

  it("sealed with a key that is no longer installed read as no draft", () => {
    installerCleDonnees(CLE);
    ecrireBrouillon("module3", false, VALEURS);
    oublierCleDonnees();
    expect(lireBrouillon("module3", false)).toBeNull();
    installerCleDonnees(new Uint8Array(32).fill(6));
    expect(lireBrouillon("module3", false)).toBeNull();
  });
});
