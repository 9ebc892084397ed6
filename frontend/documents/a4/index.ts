// The A4 document model and its outputs: PDF, print page, orientation preferences.
export type {
  OptionsDocument,
  Orientation,
  AlignementCellule,
  AlignementHorizontal,
  AlignementVertical,
  Densite,
  PaireFiche,
  SectionDocument,
  StructureDocument,
} from "./types.ts";
export { geometrie, libelleOrientation, libelleOrientationCourt, REMPLISSAGE_ECRAN } from "./geometrie.ts";
export { construireDefinitionPdf } from "./pdf/definition.ts";
export { chargerMoteurPdf, rendrePdfBase64 } from "./rendu.ts";
export { exporterPdf, genererPdfBase64, nomFichierPdf, TYPE_PDF } from "./export.ts";
export { pageImpression } from "./impression/page.ts";
export { imprimerDocument, imprimerHtml } from "./impression/imprimer.ts";
export type { ResultatImpression } from "./impression/imprimer.ts";
export {
  CLE_ORIENTATIONS,
  ORIENTATIONS_PAR_DEFAUT,
  definirOrientation,
  lireOrientation,
  lireOrientations,
  reinitialiserOrientations,
} from "./orientation.ts";
export type { OrientationsModifiees, PreferencesOrientation, TypeOrientation } from "./orientation.ts";
export { SelecteurOrientation } from "./SelecteurOrientation.tsx";
