/** A module record: business fields keyed by `cle`, plus the metadata of every write. */
export interface FicheModule {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  /** Creation instant, ISO-8601 UTC with milliseconds. */
  cree_le: string;
  /** Instant of the last write, same format. */
  modifie_le: string;
  est_exemple: boolean;
  est_formation: boolean;
  [cle: string]: unknown;
}

/** What a caller hands to `enregistrerFiche`: business fields, optionally `id`, `op_uuid`, `est_exemple`. */
export type FicheEntrante = Readonly<Record<string, unknown>>;

/** Remembers one deletion for synchronisation; one per table and id. */
export interface Tombstone {
  table: string;
  id: string;
  deleted_at: string;
  deleted_by: string;
  /**
   * The version the deleted record had here (absent on older tombstones and for ids without a
   * record): another device's version above it was made without knowledge of the deletion.
   */
  version_enregistrement?: number;
}

export interface EntreeJournal {
  id: string;
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
}

export interface VerificationJournal {
  intact: boolean;
  total: number;
  /** Zero-based position, in journal order, of the first entry that fails. */
  anomalieIndex?: number;
}

/** Row of the key/value tables `meta` and `parametres`. */
export interface LigneCleValeur {
  cle: string;
  valeur: unknown;
}

/** Rows of tables whose layout belongs to other parts of the application (accounts, training). */
export type LigneLibre = { id: string } & Record<string, unknown>;
