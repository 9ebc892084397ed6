import type { TypeChamp } from "./types.ts";

/** Key fragments that mark a count, a rate or a duration: never money. */
const FRAGMENTS_NON_MONETAIRES = [
  "pct", "pourcent", "taux", "nb_", "nombre_", "quantite", "qte", "duree", "mois", "jour", "heure",
  "age", "note", "score", "km", "kilometr", "annee",
];

/** Key fragments that mark an amount of money. */
const FRAGMENTS_MONETAIRES = [
  "montant", "solde", "total", "verse", "attendu", "arriere", "avance", "cout", "prix", "valeur",
  "recette", "charge", "benefice", "marge", "reste", "acompte", "tarif", "frais", "cotisation",
  "offrande", "dime", "loyer", "salaire", "caution", "plafond", "contrib", "penalite", "amende",
];

/**
 * A field is shown as money, right-aligned and totalled when it is a `montant`, or a
 * `calcule`/`entier` whose key names an amount and no count, rate or duration.
 */
export function estChampMontant(cle: string, type: TypeChamp | string): boolean {
  if (type === "montant") return true;
  if (type !== "calcule" && type !== "entier") return false;
  const k = cle.toLowerCase();
  if (FRAGMENTS_NON_MONETAIRES.some((f) => k.includes(f))) return false;
  return FRAGMENTS_MONETAIRES.some((f) => k.includes(f));
}
