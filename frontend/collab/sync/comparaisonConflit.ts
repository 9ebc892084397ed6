/** The rows of the conflict window: each field of both versions, as text, marked when they differ. */
import { moduleParTable } from "../../config/index.ts";
import { CHAMPS_TECHNIQUES } from "./resolutionConflit.ts";

export interface LigneComparaison {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differe: boolean;
}

function enTexte(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return "—";
  return typeof valeur === "object" ? JSON.stringify(valeur) : String(valeur);
}

export function nomModule(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

export function lignesComparaison(table: string, local: Record<string, unknown> | null, distant: Record<string, unknown>): LigneComparaison[] {
  const champs = moduleParTable(table)?.champs ?? [];
  const cles = [...new Set([...Object.keys(local ?? {}), ...Object.keys(distant)])].filter((c) => !CHAMPS_TECHNIQUES.has(c));
  return cles.map((cle) => {
    const texteLocal = enTexte(local?.[cle]);
    const texteDistant = enTexte(distant[cle]);
    return { cle, libelle: champs.find((c) => c.cle === cle)?.libelle ?? cle, local: texteLocal, distant: texteDistant, differe: texteLocal !== texteDistant };
  });
}
