// Drafts of new records in the web view's local storage, one per module and mode.
// Storage failures are ignored: a draft is a convenience, never a requirement. With a data key
// installed a draft is stored sealed, like the records it will become.
import { ouvrirTexte, scellerTexte } from "../data/chiffrement/texteScelle.ts";
import type { ValeursFormulaire } from "./types.ts";

export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `okavix-draft-${moduleId}-${formation ? "form" : "op"}`;
}

export function lireBrouillon(moduleId: string, formation: boolean): ValeursFormulaire | null {
  try {
    const stocke = localStorage.getItem(cleBrouillon(moduleId, formation));
    const texte = stocke ? ouvrirTexte(stocke) : null;
    if (!texte) return null;
    const valeur: unknown = JSON.parse(texte);
    return valeur && typeof valeur === "object" && !Array.isArray(valeur) ? (valeur as ValeursFormulaire) : null;
  } catch {
    return null;
  }
}

export function ecrireBrouillon(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  try {
    localStorage.setItem(cleBrouillon(moduleId, formation), scellerTexte(JSON.stringify(valeurs)));
  } catch {
    // Ignored: the form keeps working without a draft.
  }
}

export function effacerBrouillon(moduleId: string, formation: boolean): void {
  try {
    localStorage.removeItem(cleBrouillon(moduleId, formation));
  } catch {
    // Ignored.
  }
}
