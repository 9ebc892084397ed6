/** The eight field types of the catalogue. */
export type TypeChamp = "texte" | "textarea" | "date" | "select" | "statut" | "entier" | "montant" | "calcule";

/** Business values of one record, keyed by field `cle` (metadata may be present too). */
export type ValeursFiche = Readonly<Record<string, unknown>>;

export interface ChampDefinition {
  cle: string;
  libelle: string;
  type: TypeChamp;
  obligatoire: boolean;
  /** Short field: may share a form row and counts as short for label and layout decisions. */
  court: boolean;
  /** Initial value of a new record (a code or today's date). */
  auto?: () => string;
  /** Allowed values of a `select` or `statut` field, in display order. */
  options?: readonly string[];
  /** Formula of a `calcule` field, from the record's other values. */
  calcule?: (valeurs: ValeursFiche) => number;
}

export interface IndicateurDefinition {
  libelle: string;
  /** The value is an amount of money. */
  estMontant: boolean;
  formule: (fiches: readonly ValeursFiche[]) => number;
}

export interface DocumentDefinition {
  id: string;
  nom: string;
  format: "A4";
  signable: true;
}

export type SensTri = "asc" | "desc";

export type IdModule = "module1" | "module2" | "module3" | "module4" | "module5";

export interface ModuleDefinition {
  id: IdModule;
  nom: string;
  nomCourt: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly ChampDefinition[];
  colonnes: readonly string[];
  triDefaut: { colonne: string; sens: SensTri };
  indicateurs: readonly IndicateurDefinition[];
  documents: readonly DocumentDefinition[];
  parametres: readonly unknown[];
  exemples: readonly ValeursFiche[];
}
