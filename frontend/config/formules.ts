import { aujourdhui, genererCode } from "./dates.ts";
import type { IndicateurDefinition, ValeursFiche } from "./types.ts";
import { nombreOuZero, texteDe } from "./valeurs.ts";

// Small building blocks the catalogue is made of: generators and indicator formulas.

/** `auto` generator of a code field with this prefix. */
export function autoCode(prefixe: string): () => string {
  return () => genererCode(prefixe);
}

/** `auto` generator of a date field: today. */
export const autoAujourdhui = (): string => aujourdhui();

/** Count of the records whose status, as text, is exactly `statut`. */
export function indicateurNombreStatut(libelle: string, statut: string, cleStatut = "statut"): IndicateurDefinition {
  return {
    libelle,
    estMontant: false,
    formule: (fiches) => fiches.filter((f) => texteDe(f[cleStatut]) === statut).length,
  };
}

/** Count of all the records handed over. */
export function indicateurNombreTotal(libelle: string): IndicateurDefinition {
  return { libelle, estMontant: false, formule: (fiches) => fiches.length };
}

/** Sum of a money field over the records whose status is not `statutExclu`. */
export function indicateurSommeHorsStatut(
  libelle: string,
  cle: string,
  statutExclu: string,
  cleStatut = "statut",
): IndicateurDefinition {
  return {
    libelle,
    estMontant: true,
    formule: (fiches) =>
      fiches
        .filter((f) => texteDe(f[cleStatut]) !== statutExclu)
        .reduce((total, f) => total + nombreOuZero(f[cle]), 0),
  };
}

/** Difference `a − b` never below 0, missing or non-numeric values counting 0. */
export function resteNonNegatif(cleA: string, cleB: string): (valeurs: ValeursFiche) => number {
  return (valeurs) => Math.max(0, nombreOuZero(valeurs[cleA]) - nombreOuZero(valeurs[cleB]));
}
