// The documents of the module screens and the alignment settings of their lists.
export {
  composerDocumentModule,
  colonnesEtat,
  champsFicheVierge,
  referenceFiche,
  titreEtat,
  titreFicheVierge,
} from "./composition.ts";
export type { DemandeDocumentModule, FicheDocument, TypeDocumentModule } from "./composition.ts";
export {
  CLE_ALIGNEMENTS,
  ID_ENTETE,
  REGLAGES_PAR_DEFAUT,
  alignementEffectif,
  alignementHorizontalParDefaut,
  avecCellule,
  avecColonne,
  avecDensite,
  cleCellule,
  enregistrerReglagesAlignement,
  lireReglagesAlignement,
  modifierReglagesAlignement,
  nombrePersonnalisations,
  reinitialiserReglagesAlignement,
} from "./alignement.ts";
export type { AlignementEffectif, ReglagesAlignement, ReglagesModifies } from "./alignement.ts";
export {
  exporterDocumentModule,
  imprimerDocumentModule,
  messageExport,
  messageImpression,
  nomFichierDocumentModule,
  nomFichierPartageModule,
} from "./sorties.ts";
