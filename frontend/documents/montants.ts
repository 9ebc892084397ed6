import { estChampMontant, estVide, lireNombre, nombreOuZero } from "../config/index.ts";
import type { ChampDefinition } from "../config/index.ts";

export const DEVISE_DEFAUT = "FCFA";

/** A field as the text helpers need it. */
export type ChampTexte = Pick<ChampDefinition, "cle" | "libelle" | "type"> &
  Partial<Pick<ChampDefinition, "obligatoire" | "court" | "auto" | "options">>;

function grouperChiffres(entier: number): string {
  return String(entier).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
}

/** "1 234 567 FCFA": rounded to whole units, a plain space every three digits, then the currency. */
export function formaterMontant(montant: unknown, devise: string = DEVISE_DEFAUT): string {
  const nombre = nombreOuZero(montant);
  // Rounded half away from zero, so -2500.5 and 2500.5 round alike.
  const arrondi = Math.round(Math.abs(nombre));
  const signe = nombre < 0 && arrondi !== 0 ? "-" : "";
  return `${signe}${grouperChiffres(arrondi)} ${devise}`;
}

const FORMAT_ENTIER = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 0 });

/**
 * How a stored value is shown on screens and documents: money for money-like fields, "—"
 * when empty, grouped digits for whole numbers, otherwise the trimmed text.
 */
export function formaterValeurChamp(champ: Pick<ChampTexte, "cle" | "type">, valeur: unknown, devise: string = DEVISE_DEFAUT): string {
  if (estChampMontant(champ.cle, champ.type)) return formaterMontant(lireNombre(valeur) ?? 0, devise);
  if (estVide(valeur)) return "—";
  if (champ.type === "entier") {
    const nombre = lireNombre(valeur);
    // The French formatter groups with no-break spaces (U+00A0 or U+202F): shown as plain spaces.
    if (nombre !== null) return FORMAT_ENTIER.format(nombre).replace(/[\u00a0\u202f]/g, " ");
  }
  return String(valeur).trim();
}
