import { describe, expect, it } from "vitest";
import { MODULES, moduleParId } from "../../config/index.ts";
import type { ModuleDefinition } from "../../config/index.ts";
import { STRUCTURE_TEST } from "../a4/exemple-test.ts";
import { REGLAGES_PAR_DEFAUT, avecCellule, avecColonne, avecDensite, ID_ENTETE } from "./alignement.ts";
import { colonnesEtat, composerDocumentModule, titreEtat, type FicheDocument } from "./composition.ts";

const module5 = moduleParId("module5")!;
const STRUCTURE = { ...STRUCTURE_TEST, devise: "FCFA" };

/** The module's samples as stored records (ids id-1, id-2…). */
function exemples(module: ModuleDefinition): FicheDocument[] {
  return module.exemples.map((valeurs, i) => ({ ...valeurs, id: `id-${i + 1}` }));
}

function etat(module: ModuleDefinition, orientation: "portrait" | "landscape", extra: Partial<Parameters<typeof composerDocumentModule>[0]> = {}) {
  return composerDocumentModule({ module, type: "liste", fiches: exemples(module), orientation, structure: STRUCTURE, date: "05/03/2026", ...extra });
}

describe("list statement", () => {
  it("module5 in landscape: nine columns, amounts, totals and alignments", () => {
    const options = etat(module5, "landscape");
    expect(options.titre).toBe("État — Subventions ONG & Fonds d'appui légal");
    expect(options.entetes).toEqual([
      "N° pièce / ligne",
      "Date opération",
      "Bailleur / Bénéficiaire",
      "Dotation / Budget (FCFA)",
      "Montant exécuté (FCFA)",
      "Solde disponible (FCFA)",
      "Affectation",
      "Mode",
      "Statut",
    ]);
    expect(options.lignes[0]).toEqual([
      "FND-JVP-01",
      "25/11/2026",
      "Programme Accès au Droit Pour Tous",
      "300 000 FCFA",
      "185 000 FCFA",
      "115 000 FCFA",
      "Fonds timbres état civil",
      "Virement projet",
      "En cours d'exécution",
    ]);
    expect(options.ligneTotaux).toEqual(["TOTAL (3)", "", "", "485 000 FCFA", "340 000 FCFA", "145 000 FCFA", "", "", ""]);
    const centre = "center";
    const droite = "right";
    const gauche = "left";
    expect(options.alignements).toEqual([centre, centre, gauche, droite, droite, droite, gauche, gauche, centre]);
    expect(options.alignementsEntetes!.map((a) => a.h)).toEqual(options.alignements);
    expect(options.alignementsCellules!.map((l) => l.map((a) => a.h))).toEqual([0, 1, 2].map(() => options.alignements));
    expect(options).toMatchObject({ densiteTableau: "normal", signable: true, dateDocument: "05/03/2026", orientation: "landscape" });
    expect(options.reference).toBeUndefined();
  });

  it("module5 in portrait keeps the six list columns", () => {
    const options = etat(module5, "portrait");
    expect(options.entetes).toHaveLength(6);
    expect(options.entetes.at(-1)).toBe("Solde disponible (FCFA)");
    expect(options.ligneTotaux).toEqual(["TOTAL (3)", "", "", "485 000 FCFA", "340 000 FCFA", "145 000 FCFA"]);
  });

  it.each([
    ["module1", ["code_dossier", "date_accueil", "beneficiaire_nom", "profil_usager", "domaine_droit", "statut", "telephone_usager", "juriste_referent"]],
    ["module2", ["code_mediation", "date_seance", "partie_demanderesse", "partie_invitee", "nature_differend", "statut", "mediateur_nom", "nb_rencontres"]],
    ["module3", ["code_orientation", "date_orientation", "beneficiaire_nom", "structure_accueil", "objet_demarche", "statut", "appui_frais_timbres"]],
    ["module4", ["code_seance", "date_seance", "lieu_quartier", "theme_juridique", "participants_touches", "statut", "animateur_equipe", "depliants_remis"]],
    [
      "module5",
      ["code_ligne", "date_operation", "libelle_source", "montant_attendu", "montant_verse", "reste_a_payer", "rubrique_sociale", "mode_reglement", "statut"],
    ],
  ])("%s landscape columns", (moduleId, cles) => {
    const module = moduleParId(moduleId)!;
    expect(colonnesEtat(module, "landscape").map((c) => c.cle)).toEqual(cles);
    expect(colonnesEtat(module, "portrait").map((c) => c.cle)).toEqual(module.colonnes);
  });

  it("adds a totals row only when a column holds money", () => {
    expect(MODULES.map((m) => [m.id, etat(m, "landscape").ligneTotaux?.[0] ?? null])).toEqual([
      ["module1", null],
      ["module2", null],
      ["module3", "TOTAL (3)"],
      ["module4", null],
      ["module5", "TOTAL (3)"],
    ]);
  });

  it("carries the alignment settings: column overrides reach header and cells, cell overrides only their cell", () => {
    let reglages = avecColonne(REGLAGES_PAR_DEFAUT, "statut", { h: "left", v: "top" });
    reglages = avecCellule(reglages, "id-2", "statut", { h: "right" });
    reglages = avecCellule(reglages, ID_ENTETE, "montant_verse", { h: "center" });
    reglages = avecCellule(reglages, "supprime", "statut", { h: "center" });
    reglages = avecDensite(reglages, "compact");
    const options = etat(module5, "landscape", { reglages });
    const statut = 8;
    expect(options.alignements![statut]).toBe("left");
    expect(options.alignementsEntetes![statut]).toEqual({ h: "left", v: "top", pad: "compact" });
    expect(options.alignementsCellules!.map((l) => l[statut].h)).toEqual(["left", "right", "left"]);
    expect(options.alignementsEntetes![4].h).toBe("center");
    expect(options.alignementsCellules![0][4].h).toBe("right");
    expect(options.densiteTableau).toBe("compact");
  });

  it("names a selection and takes the reference of a one-record list", () => {
    const [premiere] = exemples(module5);
    const options = composerDocumentModule({
      module: module5,
      type: "liste",
      fiches: [premiere],
      orientation: "portrait",
      structure: STRUCTURE,
      titre: titreEtat(module5, 1),
    });
    expect(options.titre).toBe("Subventions ONG & Fonds d'appui légal — Sélection (1)");
    expect(options.reference).toBe("FND-JVP-01");
    expect(options.ligneTotaux![0]).toBe("TOTAL (1)");
  });

  it("labels amounts with the organisation's currency and tolerates unreadable amounts", () => {
    const fiches: FicheDocument[] = [
      { id: "a", code_ligne: "X", montant_attendu: "12 500", montant_verse: "abc" },
      { id: "b", code_ligne: "Y", montant_attendu: 1000, montant_verse: 250 },
    ];
    const options = composerDocumentModule({ module: module5, type: "liste", fiches, orientation: "portrait", structure: { ...STRUCTURE, devise: "CDF" } });
    expect(options.entetes[3]).toBe("Dotation / Budget (CDF)");
    expect(options.lignes.map((l) => l.slice(3))).toEqual([
      ["12 500 CDF", "0 CDF", "12 500 CDF"],
      ["1 000 CDF", "250 CDF", "750 CDF"],
    ]);
    expect(options.ligneTotaux).toEqual(["TOTAL (2)", "", "", "13 500 CDF", "250 CDF", "13 250 CDF"]);
  });
});

describe("record sheet", () => {
  const [premiere] = exemples(module5);

  function fiche(valeurs: FicheDocument, orientation: "portrait" | "landscape" = "portrait") {
    return composerDocumentModule({ module: module5, type: "fiche", fiches: [valeurs], orientation, structure: STRUCTURE, date: "05/03/2026" });
  }

  it("shows every field in catalogue order with its label, display value and box kind", () => {
    const options = fiche(premiere);
    expect(options).toMatchObject({
      titre: "Ligne de fonds social",
      sousTitre: "Subventions ONG & Fonds d'appui légal — Document officiel Portrait (A4 vertical)",
      reference: "FND-JVP-01",
      dateDocument: "05/03/2026",
      entetes: [],
      signable: true,
    });
    expect(options.pairesFiche!.map((p) => [p.libelle, p.valeur, p.estMontant, p.pleineLargeur])).toEqual([
      ["N° pièce / ligne", "FND-JVP-01", false, false],
      ["Date opération", "25/11/2026", false, false],
      ["Bailleur / Bénéficiaire", "Programme Accès au Droit Pour Tous", false, false],
      ["Affectation", "Fonds timbres état civil", false, false],
      ["Mode", "Virement projet", false, false],
      ["Dotation / Budget (FCFA)", "300 000 FCFA", true, false],
      ["Montant exécuté (FCFA)", "185 000 FCFA", true, false],
      ["Solde disponible (FCFA)", "115 000 FCFA", true, false],
      ["Statut", "En cours d'exécution", false, false],
      ["Justificatifs & impact social", "37 actes de naissance d'enfants démunis financés sur reçus de mairie.", false, true],
    ]);
    expect(fiche(premiere, "landscape").sousTitre).toBe("Subventions ONG & Fonds d'appui légal — Document officiel Paysage (A4 horizontal)");
  });

  it.each([
    ["a short long-text value", { observations: "RAS" }, "Justificatifs & impact social", true],
    ["an empty long-text value", { observations: "" }, "Justificatifs & impact social", true],
    ["a text of 48 characters", { libelle_source: "x".repeat(48) }, "Bailleur / Bénéficiaire", false],
    ["a text of 49 characters", { libelle_source: "x".repeat(49) }, "Bailleur / Bénéficiaire", true],
  ])("gives %s the right box width", (_nom, changement, libelle, pleine) => {
    const paire = fiche({ ...premiere, ...changement }).pairesFiche!.find((p) => p.libelle === libelle)!;
    expect(paire.pleineLargeur).toBe(pleine);
  });

  it("falls back to the start of the id when the first list column is empty", () => {
    expect(fiche({ ...premiere, code_ligne: " ", id: "0123456789abcdef" }).reference).toBe("01234567");
  });
});

describe("blank entry form", () => {
  it.each([
    [
      "portrait",
      ["Repère", "N° pièce / ligne", "Date opération", "Bailleur / Bénéficiaire", "Affectation", "Mode", "Reporté", "Réf. app"],
      12,
    ],
    [
      "landscape",
      [
        "Repère",
        "N° pièce / ligne",
        "Date opération",
        "Bailleur / Bénéficiaire",
        "Affectation",
        "Mode",
        "Dotation / Budget",
        "Montant exécuté",
        "Statut",
        "Reporté",
        "Réf. app",
      ],
      10,
    ],
  ] as const)("module5 in %s", (orientation, entetes, nbLignes) => {
    const options = composerDocumentModule({ module: module5, type: "vierge", fiches: [], orientation, structure: STRUCTURE, date: "05/03/2026" });
    expect(options).toMatchObject({
      titre: "Fiche de saisie vierge — Subventions ONG & Fonds d'appui légal",
      sousTitre: "Registre papier de terrain à reporter sans doublon dans l'application",
      dateDocument: "05/03/2026",
      densiteTableau: "confort",
      signable: false,
    });
    expect(options.entetes).toEqual(entetes);
    expect(options.lignes).toHaveLength(nbLignes);
    const vide = entetes.slice(1, -2).map(() => "");
    expect(options.lignes[0]).toEqual(["1", ...vide, "[ ]", ""]);
    expect(options.lignes.at(-1)![0]).toBe(String(nbLignes));
    expect(options.ligneTotaux).toBeUndefined();
  });
});
