import { describe, expect, it } from "vitest";
import { appliquerCalculs, moduleParId } from "../config/index.ts";
import { completerLigneImportee, texteRecapitulatif } from "./operations.ts";

const module5 = moduleParId("module5")!;

describe("record summary message", () => {
  it("lists money fields always and other fields only when filled", () => {
    const fiche = { ...appliquerCalculs(module5, module5.exemples[1]), observations: "  " };
    expect(texteRecapitulatif(module5, fiche, "Clinique juridique", "CDF").split("\n")).toEqual([
      "*Clinique juridique — Ligne de fonds social*",
      "- N° pièce / ligne : FND-JVP-02",
      "- Date opération : 28/11/2026",
      "- Bailleur / Bénéficiaire : Descente Marché Total & Moungali",
      "- Affectation : Transport clinique mobile",
      "- Mode : Espèces sur reçu",
      "- Dotation / Budget : 65 000 CDF",
      "- Montant exécuté : 65 000 CDF",
      "- Solde disponible : 0 CDF",
      "- Statut : Justifié sur pièces",
    ]);
  });
});

describe("imported rows", () => {
  it("computes the balance and fills generated values only where empty", () => {
    const fiche = completerLigneImportee(module5, { montant_attendu: 100, montant_verse: 300, code_ligne: "", date_operation: "01/01/2026" });
    expect(fiche).toMatchObject({ reste_a_payer: 0, date_operation: "01/01/2026", est_exemple: false });
    expect(fiche.code_ligne).toMatch(/^FON-\d{4}-\d{4}$/);
  });
});
