/**
 * Reads a stored or typed number: spaces (plain, no-break and narrow no-break) are removed
 * and the first comma is read as a decimal point. Null when it is not a finite number.
 */
export function lireNombre(valeur: unknown): number | null {
  if (typeof valeur === "number") return Number.isFinite(valeur) ? valeur : null;
  if (typeof valeur !== "string") return null;
  const texte = valeur.replace(/[\s\u00a0\u202f]/g, "").replace(",", ".");
  if (texte === "") return null;
  const nombre = Number(texte);
  return Number.isFinite(nombre) ? nombre : null;
}

/** The same reading, 0 when missing or not a number, so one bad value never turns a total into NaN. */
export function nombreOuZero(valeur: unknown): number {
  return lireNombre(valeur) ?? 0;
}

/** The value as text; a missing value (undefined or null) is the empty text. */
export function texteDe(valeur: unknown): string {
  return valeur === undefined || valeur === null ? "" : String(valeur);
}

/** A value left empty: missing, or only spaces. */
export function estVide(valeur: unknown): boolean {
  return texteDe(valeur).trim() === "";
}
