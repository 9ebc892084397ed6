export { db, BaseOkavix, nomBaseDonnees, definitionStoreModule, definitionsStores } from "./base.ts";
export { enregistrerFiche, supprimerFiches } from "./fiches.ts";
export { genererExemples, effacerExemples } from "./exemples.ts";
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
