import { beforeEach, describe, expect, it, vi } from "vitest";
import { moduleParId } from "../../config/index.ts";
import {
  CLE_ALIGNEMENTS,
  ID_ENTETE,
  REGLAGES_PAR_DEFAUT,
  alignementEffectif,
  alignementHorizontalParDefaut,
  avecCellule,
  avecColonne,
  avecDensite,
  lireReglagesAlignement,
  modifierReglagesAlignement,
  nettoyerReglages,
  nombrePersonnalisations,
  reinitialiserReglagesAlignement,
  type ReglagesAlignement,
} from "./alignement.ts";

describe("default horizontal alignment", () => {
  it.each([
    ["montant_attendu", "montant", "right"],
    ["nb_rencontres", "entier", "right"],
    ["reste_a_payer", "calcule", "right"],
    ["note_finale", "calcule", "right"],
    ["nb_jours", "calcule", "right"],
    ["part_beneficiaire", "calcule", "right"],
    ["indice", "calcule", "left"],
    ["frais_dossier", "texte", "right"],
    ["ecolage_mensuel", "select", "right"],
    ["quantite_livree", "texte", "right"],
    ["part_beneficiaire", "texte", "left"],
    ["note_finale", "texte", "left"],
    ["date_operation", "date", "center"],
    ["statut", "statut", "center"],
    ["code_ligne", "texte", "center"],
    ["reference_acte", "texte", "center"],
    ["numero_piece", "texte", "center"],
    ["immatriculation", "texte", "center"],
    ["id", "texte", "center"],
    ["id_dossier", "texte", "center"],
    ["identite_usager", "texte", "left"],
    ["idee", "texte", "left"],
    ["derniere_date_visite", "texte", "center"],
    ["etat_civil", "select", "center"],
    ["sous_statut", "select", "center"],
    ["juriste_referent", "texte", "left"],
    ["libelle_source", "texte", "left"],
    ["Montant_Total", "texte", "right"],
  ])("%s (%s) → %s", (cle, type, attendu) => {
    expect(alignementHorizontalParDefaut({ cle, type })).toBe(attendu);
  });

  it("centres the code, date and status columns of the catalogue and right-aligns amounts and counts", () => {
    const par = (moduleId: string) =>
      Object.fromEntries(moduleParId(moduleId)!.champs.map((c) => [c.cle, alignementHorizontalParDefaut(c)]));
    expect(par("module5")).toEqual({
      code_ligne: "center",
      date_operation: "center",
      libelle_source: "left",
      rubrique_sociale: "left",
      mode_reglement: "left",
      montant_attendu: "right",
      montant_verse: "right",
      reste_a_payer: "right",
      statut: "center",
      observations: "left",
    });
    expect(par("module4")).toMatchObject({ participants_touches: "right", depliants_remis: "right", animateur_equipe: "left" });
  });
});

describe("reading stored settings", () => {
  it.each([
    ["nothing", undefined, REGLAGES_PAR_DEFAUT],
    ["a list", [1, 2], REGLAGES_PAR_DEFAUT],
    ["an unknown density", { densiteGlobale: "serre" }, REGLAGES_PAR_DEFAUT],
    [
      "unknown values and empty overrides",
      {
        densiteGlobale: "confort",
        colonnes: { statut: { h: "justify", v: "top" }, code: { h: 3 }, date: {}, x: "right" },
        cellules: { "r1::statut": { pad: "compact", extra: true }, "r2::code": { h: "milieu" }, "r3::date": null },
      },
      { densiteGlobale: "confort", colonnes: { statut: { v: "top" } }, cellules: { "r1::statut": { pad: "compact" } } },
    ],
    ["tables that are not objects", { colonnes: "left", cellules: [{ h: "left" }] }, REGLAGES_PAR_DEFAUT],
  ])("cleans %s", (_nom, brut, attendu) => {
    expect(nettoyerReglages(brut)).toEqual(attendu);
  });
});

describe("stored settings per module", () => {
  beforeEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  /** A change built on what the store holds now, as a screen that has just read it would. */
  const modifierStocke = (moduleId: string, changement: (r: ReglagesAlignement) => ReglagesAlignement) =>
    modifierReglagesAlignement(moduleId, lireReglagesAlignement(moduleId), changement);

  it("keeps each module apart and stores every change at once", () => {
    expect(modifierStocke("module5", (r) => avecColonne(r, "statut", { h: "left" })).enregistre).toBe(true);
    modifierStocke("module1", (r) => avecDensite(r, "compact"));
    modifierStocke("module5", (r) => avecCellule(r, "id-1", "code_ligne", { v: "bottom" }));
    expect(JSON.parse(localStorage.getItem(CLE_ALIGNEMENTS)!)).toEqual({
      module5: { densiteGlobale: "normal", colonnes: { statut: { h: "left" } }, cellules: { "id-1::code_ligne": { v: "bottom" } } },
      module1: { densiteGlobale: "compact", colonnes: {}, cellules: {} },
    });
    expect(lireReglagesAlignement("module2")).toEqual(REGLAGES_PAR_DEFAUT);
  });

  it("reads an unreadable store as empty settings", () => {
    localStorage.setItem(CLE_ALIGNEMENTS, "{module5:");
    expect(lireReglagesAlignement("module5")).toEqual(REGLAGES_PAR_DEFAUT);
  });

  it("resets one module to the defaults", () => {
    modifierStocke("module5", (r) => avecDensite(avecColonne(r, "statut", { h: "left" }), "confort"));
    modifierStocke("module1", (r) => avecDensite(r, "compact"));
    expect(reinitialiserReglagesAlignement("module5")).toEqual({ reglages: REGLAGES_PAR_DEFAUT, enregistre: true });
    expect(lireReglagesAlignement("module5")).toEqual(REGLAGES_PAR_DEFAUT);
    expect(lireReglagesAlignement("module1").densiteGlobale).toBe("compact");
  });

  it("builds each change on the settings in force and says so when the store refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const premier = modifierReglagesAlignement("module5", REGLAGES_PAR_DEFAUT, (r) => avecDensite(r, "confort"));
    expect(premier).toEqual({ reglages: { ...REGLAGES_PAR_DEFAUT, densiteGlobale: "confort" }, enregistre: false });
    const second = modifierReglagesAlignement("module5", premier.reglages, (r) => avecColonne(r, "statut", { h: "left" }));
    expect(second.reglages).toEqual({ densiteGlobale: "confort", colonnes: { statut: { h: "left" } }, cellules: {} });
  });
});

describe("changing and counting overrides", () => {
  it("merges a choice into the existing override of a column or a cell", () => {
    let r = avecColonne(REGLAGES_PAR_DEFAUT, "statut", { h: "left" });
    r = avecColonne(r, "statut", { pad: "confort" });
    r = avecCellule(r, "id-1", "statut", { v: "top" });
    r = avecCellule(r, "id-1", "statut", { h: "right" });
    expect(r.colonnes).toEqual({ statut: { h: "left", pad: "confort" } });
    expect(r.cellules).toEqual({ "id-1::statut": { v: "top", h: "right" } });
    expect(REGLAGES_PAR_DEFAUT).toEqual({ densiteGlobale: "normal", colonnes: {}, cellules: {} });
  });

  it.each([
    ["nothing changed", REGLAGES_PAR_DEFAUT, 0],
    ["a density only", avecDensite(REGLAGES_PAR_DEFAUT, "compact"), 1],
    ["normal density set again", avecDensite(REGLAGES_PAR_DEFAUT, "normal"), 0],
    [
      "two cells, one column and a density",
      avecDensite(avecColonne(avecCellule(avecCellule(REGLAGES_PAR_DEFAUT, "a", "x", { h: "left" }), "supprime", "x", { v: "top" }), "x", { h: "right" }), "confort"),
      4,
    ],
  ])("counts %s as %i", (_nom, reglages, attendu) => {
    expect(nombrePersonnalisations(reglages)).toBe(attendu);
  });
});

describe("effective alignment", () => {
  const statut = { cle: "statut", type: "statut" };
  const montant = { cle: "montant_verse", type: "montant" };

  it("takes each property from the cell, else the column, else the default", () => {
    let r = avecDensite(REGLAGES_PAR_DEFAUT, "compact");
    expect(alignementEffectif(r, "id-1", statut)).toEqual({ h: "center", v: "middle", pad: "compact" });
    r = avecColonne(r, "statut", { h: "left", pad: "confort" });
    r = avecCellule(r, "id-1", "statut", { v: "bottom", pad: "normal" });
    expect(alignementEffectif(r, "id-1", statut)).toEqual({ h: "left", v: "bottom", pad: "normal" });
    expect(alignementEffectif(r, "id-2", statut)).toEqual({ h: "left", v: "middle", pad: "confort" });
    expect(alignementEffectif(r, ID_ENTETE, statut)).toEqual({ h: "left", v: "middle", pad: "confort" });
    expect(alignementEffectif(r, "id-1", montant)).toEqual({ h: "right", v: "middle", pad: "compact" });
  });

  it("reads the header row from its own cell overrides", () => {
    const r = avecCellule(REGLAGES_PAR_DEFAUT, ID_ENTETE, "montant_verse", { h: "center" });
    expect(alignementEffectif(r, ID_ENTETE, montant).h).toBe("center");
    expect(alignementEffectif(r, "id-1", montant).h).toBe("right");
  });
});
