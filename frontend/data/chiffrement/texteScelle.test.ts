import { afterEach, describe, expect, it } from "vitest";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";
import { PREFIXE_TEXTE_SCELLE, ouvrirTexte, scellerTexte } from "./texteScelle.ts";

const CLE = new Uint8Array(32).fill(3);
const AUTRE_CLE = new Uint8Array(32).fill(4);
const BROUILLON = JSON.stringify({ nom_beneficiaire: "Zérbinette Ouédraogo-Kaboré", motif: "Garde d'enfants" });

afterEach(() => oublierCleDonnees());

describe("stored texts", () => {
  it("are sealed as marked base64 with a key installed, and open again", () => {
    installerCleDonnees(CLE);
    const stocke = scellerTexte(BROUILLON);
    expect(stocke.startsWith(PREFIXE_TEXTE_SCELLE)).toBe(true);
    expect(stocke).not.toContain("Zérbinette");
    expect(atob(stocke.slice(PREFIXE_TEXTE_SCELLE.length))).not.toContain("Ouédraogo");
    expect(ouvrirTexte(stocke)).toBe(BROUILLON);
  });

  it("are kept as they are without a key, and a clear text from before reads with one", () => {
    expect(scellerTexte(BROUILLON)).toBe(BROUILLON);
    installerCleDonnees(CLE);
    expect(ouvrirTexte(BROUILLON)).toBe(BROUILLON);
  });

  it.each([
    ["without a key", null],
    ["with another key", AUTRE_CLE],
  ])("read as missing when sealed and opened %s", (_, cleLecture) => {
    installerCleDonnees(CLE);
    const stocke = scellerTexte(BROUILLON);
    oublierCleDonnees();
    if (cleLecture) installerCleDonnees(cleLecture);
    expect(ouvrirTexte(stocke)).toBeNull();
  });

  it("read as missing when damaged", () => {
    installerCleDonnees(CLE);
    const stocke = scellerTexte(BROUILLON);
    expect(ouvrirTexte(stocke.slice(0, -6) + "AAAA==")).toBeNull();
    expect(ouvrirTexte(`${PREFIXE_TEXTE_SCELLE}pas du base64 !`)).toBeNull();
  });
});
