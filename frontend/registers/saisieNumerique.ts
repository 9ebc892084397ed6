// Numbers typed in the record form or read from a CSV cell, and how a stored number is written
// back for editing or export, so that what is written reads back unchanged.

const EXPOSANT = /^-?\d+(?:[.,]\d+)?e[-+]?\d+$/i;
const MILLIERS_POINTES = /^-?\d{1,3}(?:\.\d{3})+$/;

/**
 * A number written the French way: spaces and dots group thousands and a comma marks the
 * decimals ("12 500,50", "12.500,50"). A dot that does not group thousands ("12500.5", as the
 * stored number reads) is a decimal point. Other characters, such as a currency label, are
 * ignored. Null when no number is written.
 */
export function lireNombreFrancais(texte: string): number | null {
  const sansEspaces = texte.replace(/[\s\u00a0\u202f]/g, "");
  let t = EXPOSANT.test(sansEspaces) ? sansEspaces.replace(",", ".") : sansEspaces.replace(/[^0-9,.-]/g, "");
  if (t.includes(",")) t = t.replace(/\./g, "").replace(",", ".");
  else if (MILLIERS_POINTES.test(t)) t = t.replace(/\./g, "");
  if (t === "" || t === "-") return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** A stored number as it is edited and exported: plain digits, a comma before any decimals. */
export function ecrireNombreFrancais(n: number): string {
  return String(n).replace(".", ",");
}

/** Typed text to the stored value: a number, or "" when nothing readable was typed. */
export function convertirSaisieNumerique(saisie: string): number | "" {
  return lireNombreFrancais(saisie) ?? "";
}

/** The raw value a focused box shows: what was stored, written so that it reads back the same. */
export function saisieDeValeur(valeur: unknown): string {
  if (typeof valeur === "number") return ecrireNombreFrancais(valeur);
  return valeur === undefined || valeur === null ? "" : String(valeur);
}

/** Integer part with a space between groups of three digits; "" for an empty value. */
export function grouperNombre(valeur: unknown): string {
  if (valeur === "" || valeur === null || valeur === undefined) return "";
  const n = typeof valeur === "number" ? valeur : lireNombreFrancais(String(valeur));
  if (n === null || !Number.isFinite(n)) return String(valeur);
  const entier = Math.trunc(Math.abs(n));
  const chiffres = String(entier).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
  return (n < 0 && entier !== 0 ? "-" : "") + chiffres;
}
