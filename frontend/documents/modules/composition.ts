// The three documents of a module, composed as document options: the record sheet of one
// record, the list statement of the shown or selected records, the blank entry form.
import { appliquerCalculs, aujourdhui, estChampMontant, nombreOuZero } from "../../config/index.ts";
import type { ChampDefinition, ModuleDefinition } from "../../config/index.ts";
import { geometrie, libelleOrientation } from "../a4/geometrie.ts";
import type { AlignementCellule, OptionsDocument, Orientation, PaireFiche, StructureDocument } from "../a4/types.ts";
import { DEVISE_DEFAUT, formaterMontant, formaterValeurChamp, libellesFormulaire } from "../texte.ts";
import {
  ID_ENTETE,
  REGLAGES_PAR_DEFAUT,
  alignementEffectif,
  alignementHorizontalParDefaut,
  type ReglagesAlignement,
} from "./alignement.ts";

export type TypeDocumentModule = "fiche" | "liste" | "vierge";

/** A stored module record: business values keyed by field, and its id. */
export type FicheDocument = Readonly<Record<string, unknown>> & { readonly id: string };

export interface DemandeDocumentModule {
  module: ModuleDefinition;
  type: TypeDocumentModule;
  /** The record of a sheet, the records of a statement; none for a blank form. */
  fiches: readonly FicheDocument[];
  orientation: Orientation;
  /** Identity in force; its currency labels the amounts. */
  structure: StructureDocument & { devise?: string };
  /** Title of a list statement; "État — {nom}" when not given. */
  titre?: string;
  reglages?: ReglagesAlignement;
  /** JJ/MM/AAAA; today when not given. */
  date?: string;
}

/** A value longer than this gets a box across the whole sheet. */
const LONGUEUR_PLEINE_LARGEUR = 48;

export function titreEtat(module: Pick<ModuleDefinition, "nom">, nombreSelectionnes?: number): string {
  return nombreSelectionnes === undefined ? `État — ${module.nom}` : `${module.nom} — Sélection (${nombreSelectionnes})`;
}

export function titreFicheVierge(module: Pick<ModuleDefinition, "nom">): string {
  return `Fiche de saisie vierge — ${module.nom}`;
}

export const SOUS_TITRE_FICHE_VIERGE = "Registre papier de terrain à reporter sans doublon dans l'application";

function texte(valeur: unknown): string {
  return valeur === undefined || valeur === null ? "" : String(valeur).trim();
}

/** The value of the module's first list column, else the start of the record id. */
export function referenceFiche(module: ModuleDefinition, fiche: FicheDocument): string {
  return texte(fiche[module.colonnes[0]]) || fiche.id.slice(0, 8);
}

/** The list columns, then in landscape the module's further fields that are not long texts, up to the page's limit. */
export function colonnesEtat(module: ModuleDefinition, orientation: Orientation): ChampDefinition[] {
  const max = geometrie(orientation).maxColonnes;
  const liste = module.colonnes.map((cle) => module.champs.find((c) => c.cle === cle)).filter((c): c is ChampDefinition => Boolean(c));
  if (orientation === "landscape") {
    for (const champ of module.champs) {
      if (champ.type !== "textarea" && !module.colonnes.includes(champ.cle)) liste.push(champ);
    }
  }
  return liste.slice(0, max);
}

/** The first fields a person can fill in on paper (computed fields are never offered). */
export function champsFicheVierge(module: ModuleDefinition, orientation: Orientation): ChampDefinition[] {
  return module.champs.filter((c) => c.type !== "calcule").slice(0, geometrie(orientation).maxChampsVierge);
}

function devise(demande: DemandeDocumentModule): string {
  return demande.structure.devise?.trim() || DEVISE_DEFAUT;
}

function base(demande: DemandeDocumentModule): Pick<OptionsDocument, "dateDocument" | "structure" | "orientation" | "entetes" | "lignes"> {
  return { dateDocument: demande.date ?? aujourdhui(), structure: demande.structure, orientation: demande.orientation, entetes: [], lignes: [] };
}

function ficheIndividuelle(demande: DemandeDocumentModule): OptionsDocument {
  const { module } = demande;
  const fiche = demande.fiches[0];
  const valeurs = fiche ? appliquerCalculs(module, fiche) : undefined;
  const libelles = libellesFormulaire(module.champs, devise(demande));
  const paires: PaireFiche[] = module.champs.map((champ) => {
    const valeur = formaterValeurChamp(champ, valeurs?.[champ.cle], devise(demande));
    return {
      libelle: libelles[champ.cle].label,
      valeur,
      estMontant: estChampMontant(champ.cle, champ.type),
      pleineLargeur: champ.type === "textarea" || valeur.length > LONGUEUR_PLEINE_LARGEUR,
    };
  });
  return {
    ...base(demande),
    titre: module.objetCentral,
    sousTitre: `${module.nom} — Document officiel ${libelleOrientation(demande.orientation)}`,
    reference: fiche ? referenceFiche(module, fiche) : undefined,
    pairesFiche: paires,
    signable: true,
  };
}

function etat(demande: DemandeDocumentModule): OptionsDocument {
  const { module, fiches } = demande;
  const reglages = demande.reglages ?? REGLAGES_PAR_DEFAUT;
  const colonnes = colonnesEtat(module, demande.orientation);
  const libelles = libellesFormulaire(module.champs, devise(demande));
  const lignesCalculees = fiches.map((f) => ({ id: f.id, valeurs: appliquerCalculs(module, f) }));
  const alignementsCellules: AlignementCellule[][] = lignesCalculees.map((l) => colonnes.map((c) => alignementEffectif(reglages, l.id, c)));
  const options: OptionsDocument = {
    ...base(demande),
    titre: demande.titre ?? titreEtat(module),
    entetes: colonnes.map((c) => libelles[c.cle].label),
    lignes: lignesCalculees.map((l) => colonnes.map((c) => formaterValeurChamp(c, l.valeurs[c.cle], devise(demande)))),
    alignements: colonnes.map((c) => reglages.colonnes[c.cle]?.h ?? alignementHorizontalParDefaut(c)),
    alignementsEntetes: colonnes.map((c) => alignementEffectif(reglages, ID_ENTETE, c)),
    alignementsCellules,
    densiteTableau: reglages.densiteGlobale,
    signable: true,
  };
  const colonnesMontant = colonnes.map((c) => estChampMontant(c.cle, c.type));
  if (colonnesMontant.some(Boolean)) {
    options.ligneTotaux = colonnes.map((c, i) => {
      if (i === 0) return `TOTAL (${fiches.length})`;
      if (!colonnesMontant[i]) return "";
      const somme = lignesCalculees.reduce((total, l) => total + nombreOuZero(l.valeurs[c.cle]), 0);
      return formaterMontant(somme, devise(demande));
    });
  }
  if (fiches.length === 1) options.reference = referenceFiche(module, fiches[0]);
  return options;
}

function ficheVierge(demande: DemandeDocumentModule): OptionsDocument {
  const champs = champsFicheVierge(demande.module, demande.orientation);
  const nbLignes = demande.orientation === "landscape" ? 10 : 12;
  const entetes = ["Repère", ...champs.map((c) => c.libelle), "Reporté", "Réf. app"];
  return {
    ...base(demande),
    titre: titreFicheVierge(demande.module),
    sousTitre: SOUS_TITRE_FICHE_VIERGE,
    entetes,
    lignes: Array.from({ length: nbLignes }, (_, i) => [String(i + 1), ...champs.map(() => ""), "[ ]", ""]),
    alignements: entetes.map((_, i) => (i === 0 || i === entetes.length - 2 ? "center" : "left")),
    // Roomy rows: they are filled in by hand.
    densiteTableau: "confort",
    signable: false,
  };
}

export function composerDocumentModule(demande: DemandeDocumentModule): OptionsDocument {
  if (demande.type === "fiche") return ficheIndividuelle(demande);
  if (demande.type === "liste") return etat(demande);
  return ficheVierge(demande);
}
