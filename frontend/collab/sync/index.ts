// Owner-side synchronisation with colleagues' devices: the sharing toggle, the two-second cycle,
// the conflict window and the sync package.
export { SynchronisationProprietaire } from "./SynchronisationProprietaire.tsx";
export { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
export { BoutonsPaquetSync } from "./BoutonsPaquetSync.tsx";
export {
  abonnerApplications,
  abonnerStatutPartage,
  basculerPartageProprietaire,
  reprendrePartageProprietaire,
  statutPartage,
  synchroniserMaintenant,
  SYNCHRO_PROPRIETAIRE,
} from "./synchroProprietaire.ts";
export { construireSnapshot } from "./snapshot.ts";
export { exporterPaquet, importerPaquet } from "./paquetSync.ts";
export { enregistrerSaisieProprietaire } from "./saisieProprietaire.ts";
export type { ResultatSaisie } from "./saisieProprietaire.ts";
export { ajouterConflits, conflitsEnAttente, viderConflits } from "./fileConflits.ts";
export type { ConflitSync, SourceConflit } from "./fileConflits.ts";
export type { ResultatBascule, DemandeBascule } from "./partage.ts";
export type { BilanApplication } from "./appliquerLot.ts";
