/** The rows of the conflict window: each field of every compared version, as text, marked when they differ. */
import { moduleParTable } from "../../config/index.ts";
import { CHAMPS_TECHNIQUES } from "./resolutionConflit.ts";

export interface LigneComparaison {
  cle: string;
  libelle: string;
  /** One text per compared version, in order. */
  valeurs: string[];
  differe: boolean;
}

/** A field's value as the window shows it ("—" when absent). */
export function texteValeur(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return "—";
  return typeof valeur === "object" ? JSON.stringify(valeur) : String(valeur);
}

export function nomModule(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

export function lignesComparaison(table: string, fiches: readonly (Record<string, unknown> | null)[]): LigneComparaison[] {
  const champs = moduleParTable(table)?.champs ?? [];
  const cles = [...new Set(fiches.flatMap((f) => Object.keys(f ?? {})))].filter((c) => !CHAMPS_TECHNIQUES.has(c));
  return cles.map((cle) => {
    const valeurs = fiches.map((f) => texteValeur(f?.[cle]));
    return { cle, libelle: champs.find((c) => c.cle === cle)?.libelle ?? cle, valeurs, differe: new Set(valeurs).size > 1 };
  });
}
