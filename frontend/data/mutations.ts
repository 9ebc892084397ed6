/**
 * A change of one record asked by a screen that does not own the database (a collaborator's
 * browser), and the answer it gets. The module screens build the request; the collaborator
 * client sends it to the owner device or queues it.
 */
export interface DemandeMutation {
  type: "upsert" | "delete";
  table: string;
  record?: Record<string, unknown>;
  id?: string;
  /** The version the form was opened on; null for a new record. */
  base_version?: number | null;
}

export interface ResultatMutation {
  ok: boolean;
  /** Kept in the browser's queue: the owner device could not be reached. */
  horsLigne?: boolean;
  /** Left for the conflict window. */
  conflit?: boolean;
  record?: Record<string, unknown>;
  message?: string;
}

export type MuterFiche = (demande: DemandeMutation) => Promise<ResultatMutation>;
