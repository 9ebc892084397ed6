// Numeric boxes of the record form: typed text to stored number, and the grouped display
// shown while the box does not have the focus.

/** Typed text to the stored value: a number, or "" when nothing readable was typed. */
export function convertirSaisieNumerique(saisie: string): number | "" {
  const nettoye = saisie
    .replace(/[\s\u00a0\u202f]/g, "")
    .replace(/,/g, ".")
    .replace(/[^0-9-]/g, "");
  if (nettoye === "" || nettoye === "-") return "";
  const n = Number(nettoye);
  return Number.isFinite(n) ? n : "";
}

/** Integer part with a space between groups of three digits; "" for an empty value. */
export function grouperNombre(valeur: unknown): string {
  if (valeur === "" || valeur === null || valeur === undefined) return "";
  const n = typeof valeur === "number" ? valeur : Number(String(valeur).replace(/[\s\u00a0\u202f]/g, "").replace(",", "."));
  if (!Number.isFinite(n)) return String(valeur);
  const entier = Math.trunc(Math.abs(n));
  const chiffres = String(entier).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
  return (n < 0 && entier !== 0 ? "-" : "") + chiffres;
}
