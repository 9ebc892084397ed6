import { describe, expect, it } from "vitest";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { composerSynthese } from "./synthese.ts";

function module(id: string, indicateurs: ModuleDefinition["indicateurs"]): ModuleDefinition {
  return { id, nom: `Registre ${id}`, objetCentral: `Objet ${id}`, indicateurs } as unknown as ModuleDefinition;
}

const fonds = module("fonds", [
  { libelle: "Dossiers", estMontant: false, formule: (f) => f.length },
  { libelle: "Montant", estMontant: true, formule: (f) => f.reduce((s, x) => s + Number(x.montant ?? 0), 0) },
]);
const sansIndicateur = module("vide", []);

function fiche(id: string, montant: number, drapeaux: Partial<Pick<FicheModule, "est_exemple" | "est_formation">> = {}): FicheModule {
  return { id, op_uuid: id, version_enregistrement: 1, cree_le: "", modifie_le: "", est_exemple: false, est_formation: false, montant, ...drapeaux };
}

const structure = fusionnerStructure({ nomOrganisme: "Maison du droit", devise: "FCFA" });

describe("synthesis report", () => {
  it.each([
    {
      cas: "real records: samples and training records left out of the indicators",
      fiches: [fiche("a", 1500000), fiche("b", 2500), fiche("ex", 999, { est_exemple: true }), fiche("f", 7777, { est_formation: true })],
      dossiers: "3",
      indicateurs: "Dossiers : 2 · Montant : 1 502 500 FCFA",
    },
    {
      cas: "only samples: the indicators count them",
      fiches: [fiche("ex1", 1000, { est_exemple: true }), fiche("ex2", 234, { est_exemple: true })],
      dossiers: "2",
      indicateurs: "Dossiers : 2 · Montant : 1 234 FCFA",
    },
    { cas: "no record", fiches: [], dossiers: "0", indicateurs: "Dossiers : 0 · Montant : 0 FCFA" },
  ])("$cas", ({ fiches, dossiers, indicateurs }) => {
    const document = composerSynthese([fonds, sansIndicateur], { fonds: fiches }, structure, false, "05/03/2026");
    expect(document.lignes).toEqual([
      ["Registre fonds", "Objet fonds", dossiers, indicateurs],
      ["Registre vide", "Objet vide", "0", "—"],
    ]);
    expect(document.ligneTotaux).toEqual(["TOTAL GÉNÉRAL", "", dossiers, ""]);
    expect(document.pairesFiche?.map((p) => [p.libelle, p.valeur])).toEqual([
      ["Entreprise / Structure", "Maison du droit"],
      ["Appareil", "Local"],
      ["Total enregistrements", `${dossiers} dossier(s)`],
    ]);
  });

  it("heading, reference, alignments and the collaborator's device", () => {
    const document = composerSynthese([fonds], {}, structure, true, "05/03/2026");
    expect(document).toMatchObject({
      titre: "Rapport de synthèse — Maison du droit",
      reference: "SYN-JVP",
      dateDocument: "05/03/2026",
      entetes: ["Module métier", "Objet géré", "Dossiers", "Indicateurs clés"],
      alignements: ["left", "left", "right", "left"],
      signable: true,
    });
    expect(document.sousTitre).toMatch(/^.+ \(v\d+\.\d+\.\d+.*\)$/);
    expect(document.pairesFiche?.[1].valeur).toBe("Équipe Wi-Fi");
  });
});
