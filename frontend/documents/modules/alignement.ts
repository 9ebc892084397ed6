// Cell alignment settings of the module lists, per module, kept in local storage and carried
// into the list statement; and the default horizontal alignment of a column.
import { ecrireStockage, lireJsonStockage } from "../../commun/stockage.ts";
import type { AlignementCellule, AlignementHorizontal, AlignementVertical, Densite } from "../a4/types.ts";

export const CLE_ALIGNEMENTS = "okavix-table-align-v1";
/** Row id of the header row in cell keys. */
export const ID_ENTETE = "__header__";

export interface ReglagesAlignement {
  densiteGlobale: Densite;
  /** Field key → override of the whole column, header included. */
  colonnes: Readonly<Record<string, AlignementCellule>>;
  /** "{record id}::{field key}" → override of one cell. */
  cellules: Readonly<Record<string, AlignementCellule>>;
}

export type AlignementEffectif = Required<AlignementCellule>;

export const REGLAGES_PAR_DEFAUT: Readonly<ReglagesAlignement> = { densiteGlobale: "normal", colonnes: {}, cellules: {} };

const HORIZONTAUX: readonly AlignementHorizontal[] = ["left", "center", "right"];
const VERTICAUX: readonly AlignementVertical[] = ["top", "middle", "bottom"];
const DENSITES: readonly Densite[] = ["compact", "normal", "confort"];

export function cleCellule(idLigne: string, cleChamp: string): string {
  return `${idLigne}::${cleChamp}`;
}

function objet(valeur: unknown): Record<string, unknown> | null {
  return valeur && typeof valeur === "object" && !Array.isArray(valeur) ? (valeur as Record<string, unknown>) : null;
}

function choix<T extends string>(valeur: unknown, permis: readonly T[]): T | undefined {
  return permis.find((p) => p === valeur);
}

/** Keeps the known values of an override; undefined when none is left. */
function nettoyerSurcharge(brut: unknown): AlignementCellule | undefined {
  const o = objet(brut);
  if (!o) return undefined;
  const surcharge: AlignementCellule = {};
  const h = choix(o.h, HORIZONTAUX);
  const v = choix(o.v, VERTICAUX);
  const pad = choix(o.pad, DENSITES);
  if (h) surcharge.h = h;
  if (v) surcharge.v = v;
  if (pad) surcharge.pad = pad;
  return Object.keys(surcharge).length > 0 ? surcharge : undefined;
}

function nettoyerTable(brut: unknown): Record<string, AlignementCellule> {
  const table: Record<string, AlignementCellule> = {};
  for (const [cle, valeur] of Object.entries(objet(brut) ?? {})) {
    const surcharge = nettoyerSurcharge(valeur);
    if (surcharge) table[cle] = surcharge;
  }
  return table;
}

/** Settings as read back from storage: unknown density "normal", unknown values and empty overrides dropped. */
export function nettoyerReglages(brut: unknown): ReglagesAlignement {
  const o = objet(brut) ?? {};
  return {
    densiteGlobale: choix(o.densiteGlobale, DENSITES) ?? "normal",
    colonnes: nettoyerTable(o.colonnes),
    cellules: nettoyerTable(o.cellules),
  };
}

function lireTout(): Record<string, unknown> {
  return objet(lireJsonStockage(CLE_ALIGNEMENTS)) ?? {};
}

export function lireReglagesAlignement(moduleId: string): ReglagesAlignement {
  return nettoyerReglages(lireTout()[moduleId]);
}

/** Stores the module's settings; false when the storage refused them (they still apply on screen). */
export function enregistrerReglagesAlignement(moduleId: string, reglages: ReglagesAlignement): boolean {
  return ecrireStockage(CLE_ALIGNEMENTS, JSON.stringify({ ...lireTout(), [moduleId]: reglages }));
}

export interface ReglagesModifies {
  reglages: ReglagesAlignement;
  /** False when the storage refused the write. */
  enregistre: boolean;
}

/**
 * Applies a change to the settings in force and stores the result at once. The change builds
 * on the settings held on screen, never on a new read: a storage that refuses writes would
 * otherwise undo each change with the next.
 */
export function modifierReglagesAlignement(
  moduleId: string,
  enVigueur: ReglagesAlignement,
  changement: (reglages: ReglagesAlignement) => ReglagesAlignement,
): ReglagesModifies {
  const reglages = changement(enVigueur);
  return { reglages, enregistre: enregistrerReglagesAlignement(moduleId, reglages) };
}

export function reinitialiserReglagesAlignement(moduleId: string): ReglagesModifies {
  return modifierReglagesAlignement(moduleId, REGLAGES_PAR_DEFAUT, () => ({ ...REGLAGES_PAR_DEFAUT }));
}

export function avecColonne(reglages: ReglagesAlignement, cleChamp: string, changement: AlignementCellule): ReglagesAlignement {
  const fusion = nettoyerSurcharge({ ...reglages.colonnes[cleChamp], ...changement });
  const colonnes = { ...reglages.colonnes };
  if (fusion) colonnes[cleChamp] = fusion;
  else delete colonnes[cleChamp];
  return { ...reglages, colonnes };
}

export function avecCellule(
  reglages: ReglagesAlignement,
  idLigne: string,
  cleChamp: string,
  changement: AlignementCellule,
): ReglagesAlignement {
  const cle = cleCellule(idLigne, cleChamp);
  const fusion = nettoyerSurcharge({ ...reglages.cellules[cle], ...changement });
  const cellules = { ...reglages.cellules };
  if (fusion) cellules[cle] = fusion;
  else delete cellules[cle];
  return { ...reglages, cellules };
}

export function avecDensite(reglages: ReglagesAlignement, densite: Densite): ReglagesAlignement {
  return { ...reglages, densiteGlobale: densite };
}

/** Shown on the "Alignement" button: cell and column overrides, plus one for a density other than normal. */
export function nombrePersonnalisations(reglages: ReglagesAlignement): number {
  return Object.keys(reglages.cellules).length + Object.keys(reglages.colonnes).length + (reglages.densiteGlobale !== "normal" ? 1 : 0);
}

const CALCULES_A_DROITE = [
  "total", "reste", "valeur", "montant", "cout", "recette", "solde", "net", "brut", "prix", "part", "ecart",
  "arriere", "avance", "moyenne", "note", "taux", "qte", "quantite", "nb", "nombre",
];
const CLES_A_DROITE = [
  "montant", "prix", "total", "reste", "solde", "tarif", "cout", "recette", "salaire", "frais", "ecolage",
  "acompte", "versement", "qte", "quantite", "moyenne",
];
const DEBUTS_CENTRES = /^(?:code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant|id(?:_|$))/;
const PARTIES_CENTREES = ["date", "statut", "etat"];

/** Amounts and counts right, codes, dates and statuses centred, everything else left. */
export function alignementHorizontalParDefaut(champ: { cle: string; type: string }): AlignementHorizontal {
  const cle = champ.cle.toLowerCase();
  if (champ.type === "montant" || champ.type === "entier") return "right";
  if (champ.type === "calcule" && CALCULES_A_DROITE.some((m) => cle.includes(m))) return "right";
  if (CLES_A_DROITE.some((m) => cle.includes(m))) return "right";
  if (champ.type === "date" || champ.type === "statut") return "center";
  if (DEBUTS_CENTRES.test(cle) || PARTIES_CENTREES.some((m) => cle.includes(m))) return "center";
  return "left";
}

/** For each property: the cell override, else the column override, else the default. */
export function alignementEffectif(
  reglages: ReglagesAlignement,
  idLigne: string,
  champ: { cle: string; type: string },
): AlignementEffectif {
  const cellule = reglages.cellules[cleCellule(idLigne, champ.cle)] ?? {};
  const colonne = reglages.colonnes[champ.cle] ?? {};
  return {
    h: cellule.h ?? colonne.h ?? alignementHorizontalParDefaut(champ),
    v: cellule.v ?? colonne.v ?? "middle",
    pad: cellule.pad ?? colonne.pad ?? reglages.densiteGlobale,
  };
}
