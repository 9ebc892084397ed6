/**
 * Reads a stored or typed value as a number: spaces (plain, no-break and narrow no-break)
 * are removed and the first comma is read as a decimal point. Anything that is not a
 * finite number gives 0, so one bad value never turns a total into NaN.
 */
export function nombreOuZero(valeur: unknown): number {
  if (typeof valeur === "number") return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur !== "string") return 0;
  const texte = valeur.replace(/[\s\u00a0\u202f]/g, "").replace(",", ".");
  if (texte === "") return 0;
  const nombre = Number(texte);
  return Number.isFinite(nombre) ? nombre : 0;
}

/** The value as text for status comparisons; a missing value is the empty text. */
export function texteDe(valeur: unknown): string {
  return valeur === undefined || valeur === null ? "" : String(valeur);
}
