// Where the module screen's changes go: the device's own database (owner device, training mode)
// or the owner device reached through the collaborator client. The screen calls one shape and
// shows what it answers.
import type { FicheModule } from "../data/index.ts";

/** Outcome of a form save, as the form acts on it. */
export type IssueSauvegarde =
  /** Stored, or queued for the owner device: the form closes as saved. */
  | { etat: "enregistree"; fiche: FicheModule; message?: string }
  /** The record changed elsewhere: the form closes and the conflict window settles it. */
  | { etat: "conflit"; message: string }
  /** Not written: the form stays open with its values. */
  | { etat: "refusee"; message: string };

export interface IssueSuppression {
  /** The ids deleted (or queued for deletion), in order. */
  supprimees: string[];
  /** Why the group stopped before its end; absent when every id went. */
  refus?: string;
}

export interface MagasinFiches {
  /** The form's save; `versionDeBase` is the version the form was opened on (null for a new record). */
  enregistrer(fiche: Record<string, unknown>, versionDeBase: number | null): Promise<IssueSauvegarde>;
  /** One imported row saved as a new record; answers whether it was kept. */
  importer(fiche: Record<string, unknown>): Promise<boolean>;
  supprimer(ids: readonly string[]): Promise<IssueSuppression>;
}

export const MESSAGE_NON_APPLIQUE = "Enregistrement non appliqué.";
