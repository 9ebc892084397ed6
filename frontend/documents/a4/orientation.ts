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

/** Stores the type's orientation as the last one chosen; every key is written back. */
export function definirOrientation(type: TypeOrientation, orientation: Orientation): PreferencesOrientation {
  const preferences = { ...lireOrientations(), [type]: orientation, derniere: orientation };
  ecrireStockage(CLE_ORIENTATIONS, JSON.stringify(preferences));
  return preferences;
}

export function reinitialiserOrientations(): void {
  effacerStockage(CLE_ORIENTATIONS);
}
