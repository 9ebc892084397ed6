// The document options: the one data object from which every A4 document is rendered
// (PDF, print page and in-app viewer).

export type Orientation = "portrait" | "landscape";
export type AlignementHorizontal = "left" | "center" | "right";
export type AlignementVertical = "top" | "middle" | "bottom";
export type Densite = "compact" | "normal" | "confort";

/** Alignment of one table cell; a missing member falls back to the column or the table. */
export interface AlignementCellule {
  h?: AlignementHorizontal;
  v?: AlignementVertical;
  pad?: Densite;
}

/** A labelled value shown in a box of a record sheet. */
export interface PaireFiche {
  libelle: string;
  valeur: string;
  estMontant: boolean;
  pleineLargeur: boolean;
  /** Value text size (pt) when a long record sheet had to be shrunk to fit its page. */
  taillePoliceValeur?: number;
}

/** The rest of a record sheet's long text, cut with "… (suite)" on the sheet and continued on a further page. */
export interface SuiteFiche {
  libelle: string;
  texte: string;
}

export type Encadre = "simple" | "juridique";

export interface SectionDocument {
  titre: string;
  paragraphes: readonly string[];
  points?: readonly string[];
  encadre?: Encadre;
}

/** The members of the organisation identity that documents read (images as data URLs). */
export interface StructureDocument {
  nomOrganisme: string;
  niveaux?: readonly string[];
  mentionsDroite?: string;
  afficherLogo?: boolean;
  logoDataUrl?: string;
  villeSignature?: string;
  signataireFonction?: string;
  signataireTitre?: string;
  signataireNom?: string;
  apposerSignature?: boolean;
  signatureDataUrl?: string;
  apposerCachet?: boolean;
  cachetDataUrl?: string;
}

export interface OptionsDocument {
  titre: string;
  sousTitre?: string;
  reference?: string;
  /** JJ/MM/AAAA */
  dateDocument: string;
  structure: StructureDocument;
  pairesFiche?: readonly PaireFiche[];
  /** Table column headers; an empty list means no table. */
  entetes: readonly string[];
  lignes: readonly (readonly string[])[];
  ligneTotaux?: readonly string[];
  alignements?: readonly AlignementHorizontal[];
  alignementsEntetes?: readonly AlignementCellule[];
  /** Same shape as `lignes`. */
  alignementsCellules?: readonly (readonly AlignementCellule[])[];
  densiteTableau?: Densite;
  sections?: readonly SectionDocument[];
  signable: boolean;
  orientation?: Orientation;
  /** Continuations of record-sheet texts cut to keep the sheet on one page. */
  suitesFiche?: readonly SuiteFiche[];
}
