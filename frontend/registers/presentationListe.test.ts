import { describe, expect, it } from "vitest";
import { MODULES, moduleParId } from "../config/index.ts";
import { colonnesEtroites, couleurStatut, enteteCourt, referenceAffichee, statutCourt } from "./presentationListe.ts";
import type { ChampRegistre } from "./types.ts";

describe("status badges of the catalogue", () => {
  it.each([
    ["Conseil délivré", "", "Conseil"],
    ["En médiation", "", "En médiation"],
    ["Orienté Barreau/Juge", "", "Orienté"],
    ["Urgence sociale", "", "Urgence"],
    ["Résolu", "", "Clos"],
    ["Accord signé", "", "Accord signé"],
    ["Invitation remise", "", "Invitation"],
    ["2e écoute prévue", "", "2e écoute prévue"],
    ["Échec -> Orientation juge", "", "Échec"],
    ["Dossier déposé", "", "Dossier"],
    ["Avocat commis", "", "Avocat"],
    ["Acte délivré", "", "Acte délivré"],
    ["En suivi partenaire", "orange", "En cours"],
    ["Réalisée", "", "Réalisée"],
    ["Programmée", "", "Programmée"],
    ["Rapport bailleur prêt", "", "Rapport"],
    ["À reprogrammer", "", "À reprogrammer"],
    ["Justifié sur pièces", "", "Justifié"],
    ["En cours d'exécution", "orange", "En cours"],
    ["Soldé", "", "Versé"],
    ["Audit validé", "vert", "Validé"],
    ["", "", "—"],
    ["Annulée", "rouge", "Annulé"],
  ])("%s → colour %j, short %s", (statut, couleur, court) => {
    expect(couleurStatut(statut)).toBe(couleur);
    expect(statutCourt(statut)).toBe(court);
  });
});

describe("narrow list", () => {
  it("chooses the columns and short headers of each module", () => {
    const attendu: Record<string, [string, string][]> = {
      module1: [["code_dossier", "Réf."], ["date_accueil", "Date"], ["statut", "Statut"]],
      module2: [["code_mediation", "Réf."], ["date_seance", "Date"], ["statut", "Statut"]],
      module3: [["code_orientation", "Réf."], ["date_orientation", "Date"], ["statut", "Statut"]],
      module4: [["code_seance", "Réf."], ["date_seance", "Date"], ["statut", "Statut"]],
      module5: [["code_ligne", "Réf."], ["date_operation", "Date"], ["montant_attendu", "Dotation"]],
    };
    for (const m of MODULES) {
      const colonnes = colonnesEtroites(m.colonnes, m.champs);
      const entetes = colonnes.map((c) => [c, enteteCourt(m.champs.find((ch) => ch.cle === c)!)]);
      expect(entetes, m.id).toEqual(attendu[m.id]);
    }
  });

  it("adds the first money column when a place remains", () => {
    const champs: ChampRegistre[] = [
      { cle: "a", libelle: "A", type: "texte" },
      { cle: "m", libelle: "Montant", type: "montant" },
      { cle: "s", libelle: "Statut", type: "statut" },
    ];
    expect(colonnesEtroites(["a", "m", "s"], champs)).toEqual(["a", "m", "s"]);
  });

  it.each([
    ["Montant réellement versé (FCFA)", "montant", "Versé"],
    ["Reste à verser", "montant", "Arriéré"],
    ["Coût total", "montant", "Coût"],
    ["Valeur à neuf", "montant", "Prix"],
    ["Catégorie de permis", "select", "Cat."],
    ["Nom usager", "texte", "Nom usager"],
    ["Bénéficiaire principal", "texte", "Bénéficiaire"],
    ["Un très long intitulé", "texte", "Un très long intitulé"],
  ] as const)("short header of %s", (libelle, type, court) => {
    expect(enteteCourt({ cle: "x", libelle, type })).toBe(court);
  });
});

describe("display reference", () => {
  it("prefers known reference properties, then code-like ones, then the id", () => {
    const m1 = moduleParId("module1")!;
    expect(referenceAffichee({ id: "x", ...m1.exemples[0] })).toBe("PER-JVP-2026-01");
    expect(referenceAffichee({ id: "x", code_z: "  ", numero: " N-1 ", code_dossier: "D" })).toBe("N-1");
    expect(referenceAffichee({ id: "abc", code_dossier: "" })).toBe("abc");
  });
});
