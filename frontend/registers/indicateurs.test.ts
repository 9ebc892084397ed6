import { describe, expect, it } from "vitest";
import { appliquerCalculs, moduleParId } from "../config/index.ts";
import { listeAffichee } from "./listeAffichee.ts";
import { valeursIndicateurs } from "./indicateurs.ts";

const module2 = moduleParId("module2")!;
const module5 = moduleParId("module5")!;

const echantillons = (module: typeof module5) =>
  module.exemples.map((e, i) => ({ ...appliquerCalculs(module, e), id: `ex-${module.id}-${i + 1}`, est_exemple: true }));

describe("indicator cards", () => {
  it("use the samples only while every shown record is a sample", () => {
    const exemples = echantillons(module5);
    expect(valeursIndicateurs(module5, exemples).map((i) => i.valeur)).toEqual([340000, 145000, 1, 3]);
    const reelle = { id: "r1", montant_attendu: 1000, montant_verse: 250, reste_a_payer: 750, statut: "Soldé", est_exemple: false };
    expect(valeursIndicateurs(module5, [...exemples, reelle]).map((i) => i.valeur)).toEqual([250, 750, 0, 1]);
  });

  it("follow the status filter", () => {
    const shown = listeAffichee(echantillons(module2), module2.champs, {
      recherche: "",
      filtreStatut: "Accord signé",
      colonneTri: null,
      sensTri: "asc",
    });
    expect(valeursIndicateurs(module2, shown)).toEqual([
      { libelle: "Médiations (Accord signé)", valeur: 2, estMontant: false },
      { libelle: "Total médiations", valeur: 2, estMontant: false },
    ]);
  });
});
