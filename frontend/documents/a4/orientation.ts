// Per-type orientation preferences of documents, kept in local storage.
import { effacerStockage, ecrireStockage, lireJsonStockage } from "../../commun/stockage.ts";
import type { Orientation } from "./types.ts";

export const CLE_ORIENTATIONS = "okavix-doc-orientation-v1";

/** `contrat` is set by no screen; it is read and written back with the others. */
export type TypeOrientation = "fiche" | "liste" | "vierge" | "contrat";

export interface PreferencesOrientation extends Record<TypeOrientation, Orientation> {
  /** The last orientation chosen, whatever the type. */
  derniere: Orientation;
}

export const ORIENTATIONS_PAR_DEFAUT: Readonly<PreferencesOrientation> = {
  fiche: "portrait",
  liste: "landscape",
  vierge: "landscape",
  contrat: "portrait",
  derniere: "portrait",
};

const CLES = Object.keys(ORIENTATIONS_PAR_DEFAUT) as (keyof PreferencesOrientation)[];

function estOrientation(valeur: unknown): valeur is Orientation {
  return valeur === "portrait" || valeur === "landscape";
}

/** Each stored value that is an orientation, the default otherwise (also when nothing can be read). */
export function lireOrientations(): PreferencesOrientation {
  const stockees = lireJsonStockage(CLE_ORIENTATIONS);
  const objet = stockees && typeof stockees === "object" && !Array.isArray(stockees) ? (stockees as Record<string, unknown>) : {};
  const preferences = { ...ORIENTATIONS_PAR_DEFAUT };
  for (const cle of CLES) {
    const valeur = objet[cle];
    if (estOrientation(valeur)) preferences[cle] = valeur;
  }
  return preferences;
}

export function lireOrientation(type: TypeOrientation): Orientation {
  return lireOrientations()[type];
}

export interface OrientationsModifiees {
  preferences: PreferencesOrientation;
  /** False when the storage refused the write. */
  enregistre: boolean;
}

/**
 * Sets the type's orientation as the last one chosen on the preferences in force, and stores
 * every key. It builds on the preferences held on screen, never on a new read: a storage that
 * refuses writes would otherwise undo each choice with the next.
 */
export function definirOrientation(
  type: TypeOrientation,
  orientation: Orientation,
  enVigueur: PreferencesOrientation = lireOrientations(),
): OrientationsModifiees {
  const preferences = { ...enVigueur, [type]: orientation, derniere: orientation };
  return { preferences, enregistre: ecrireStockage(CLE_ORIENTATIONS, JSON.stringify(preferences)) };
}

export function reinitialiserOrientations(): void {
  effacerStockage(CLE_ORIENTATIONS);
}
