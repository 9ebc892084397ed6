// Indicator cards over the shown list: samples are left out unless every shown record is one.
import type { ModuleDefinition } from "../config/index.ts";

export interface ValeurIndicateur {
  libelle: string;
  valeur: number;
  estMontant: boolean;
}

export function fichesPourIndicateurs<T extends Record<string, unknown>>(affichees: readonly T[]): readonly T[] {
  const reelles = affichees.filter((f) => f.est_exemple !== true);
  return reelles.length > 0 ? reelles : affichees;
}

export function valeursIndicateurs(module: ModuleDefinition, affichees: readonly Record<string, unknown>[]): ValeurIndicateur[] {
  const base = fichesPourIndicateurs(affichees);
  return module.indicateurs.map((ind) => ({ libelle: ind.libelle, valeur: ind.formule(base), estMontant: ind.estMontant }));
}
