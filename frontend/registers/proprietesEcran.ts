// What the shell hands to the module screen and the callbacks it listens to: one shape shared by
// the shell, which builds it, and the registers, which use it.
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule, MuterFiche } from "../data/index.ts";
import type { StructureDocument } from "../documents/index.ts";

export type VueModule = "liste" | "formulaire" | "fiche";

/** A form save answers the stored record (null when refused), or a conflict left for the conflict window. */
export type ResultatSaisieFormulaire = { fiche: FicheModule | null; conflit?: undefined } | { fiche?: undefined; conflit: object };

/**
 * Saves a form's record; `versionDeBase` is the version the form was opened on (null for a new
 * record), so that a change that arrived meanwhile is not overwritten.
 */
export type EnregistrerSaisie = (
  table: string,
  fiche: Record<string, unknown>,
  versionDeBase: number | null,
  utilisateur: string,
  formation: boolean,
) => Promise<ResultatSaisieFormulaire>;

export interface ProprietesEcranModule {
  module: ModuleDefinition;
  /** The signed-in user's `identifiant`, written in the journal. */
  identifiant: string;
  /** The screen decides by these flags only, never by role names. */
  permissions: { peutEcrire: boolean; peutSupprimer: boolean };
  /** Currency label of the organisation (its `devise`). */
  devise: string;
  /** Organisation identity: it heads the documents, and its name the record summary message. */
  structure: Partial<StructureDocument>;
  /** Training mode: only training records are shown and written. */
  modeFormation: boolean;
  /** True while the form is open with unsaved changes. */
  onFormulaireModifie(sale: boolean): void;
  onVueChange(vue: VueModule, titre: string): void;
  /** After every save, delete or import, so that counters and the published snapshot follow. */
  onDonneesModifiees(): void;
  /** Practise on this form: the shell turns training mode on for this module. */
  onPratiquer(moduleId: string): void;
  /** The form's save when colleagues may change the same records; a plain save otherwise. */
  enregistrerSaisie?: EnregistrerSaisie;
  /**
   * On a collaborator's device: the registers received from the owner device (a new object each
   * time they change) and the operation that sends a change there. Outside training mode the
   * screen reads and writes only through these, never the device's own database.
   */
  distant?: { registres: Readonly<Record<string, readonly FicheModule[]>>; muter: MuterFiche };
  /** Bumped by the shell when colleagues' changes were applied to the database: the list reloads. */
  revisionDonnees?: number;
}

/** From this window width the wide list is shown, below it the narrow one. */
export const LARGEUR_LISTE_LARGE = 640;

export const MESSAGES_ROLE = {
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: "Rôle Lecteur : enregistrement refusé (lecture seule).",
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
} as const;

export const MESSAGE_CONFLIT_SAISIE = "Conflit détecté : choisissez la version dans la fenêtre de résolution.";
