// Local database of the owner device. Module records are written and deleted only through
// enregistrerFiche / supprimerFiches, which store the record, its tombstone change and its
// journal entry in one transaction. Other writers call journaliser: inside their own
// read-write transaction covering `journal` the entry joins it; outside, appends are queued.
export { db, BaseOkavix, nomBaseDonnees, definitionStoreModule, definitionsStores } from "./base.ts";
export { prendreChangements, marquerChanges, type ChangementsTables } from "./suiviChangements.ts";
export { enregistrerFiche, preparerFiche, supprimerFiches } from "./fiches.ts";
export { genererExemples, effacerExemples } from "./exemples.ts";
export { compterFichesHorsFormation } from "./comptageFiches.ts";
export {
  lireTombstones,
  fusionnerTombstones,
  appliquerTombstones,
  insererTombstones,
  CLE_TOMBSTONES,
  MAX_TOMBSTONES,
} from "./tombstones.ts";
export {
  journaliser,
  lireJournalEnOrdre,
  verifierChaineJournal,
  verifierEntrees,
  empreinteEntree,
  horodatageSuivant,
  GENESE_JOURNAL,
} from "./journal.ts";
export { empreinteSha256Hex } from "./empreinte.ts";
export type {
  FicheModule,
  FicheEntrante,
  Tombstone,
  EntreeJournal,
  VerificationJournal,
  LigneCleValeur,
  LigneLibre,
} from "./types.ts";
export type { DemandeMutation, ResultatMutation, MuterFiche } from "./mutations.ts";
export * from "./chiffrement/index.ts";
