/** The registers a colleague sees: the published snapshot with the queued changes replayed on top. */
import { MODULES } from "../../config/index.ts";
import type { FicheModule } from "../../data/index.ts";
import type { MutationEnAttente } from "./contrat.ts";

export type Registres = Record<string, FicheModule[]>;

function listeFiches(valeur: unknown): FicheModule[] {
  return Array.isArray(valeur) ? (valeur.filter((f) => f && typeof f === "object") as FicheModule[]) : [];
}

/** Applies one queued change to a copy of the registers (tables outside the catalogue are ignored). */
export function rejouer(registres: Registres, entree: MutationEnAttente): void {
  const liste = registres[entree.table];
  if (!liste) return;
  if (entree.type === "upsert") {
    const fiche = entree.record as FicheModule | undefined;
    if (!fiche || typeof fiche.id !== "string") return;
    const position = liste.findIndex((f) => f.id === fiche.id);
    if (position >= 0) liste[position] = fiche;
    else liste.unshift(fiche);
  } else {
    registres[entree.table] = liste.filter((f) => f.id !== entree.id);
  }
}

/** One list per module table of the catalogue (empty when the snapshot has none), queue replayed in order. */
export function construireRegistres(tables: unknown, file: readonly MutationEnAttente[]): Registres {
  const source = tables && typeof tables === "object" ? (tables as Record<string, unknown>) : {};
  const registres: Registres = {};
  for (const module of MODULES) registres[module.table] = [...listeFiches(source[module.table])];
  for (const entree of file) rejouer(registres, entree);
  return registres;
}

/** Same records in the same order: the same objects, or the same text (only records that are not the same object are serialised). */
function memeContenu(a: readonly FicheModule[], b: readonly FicheModule[]): boolean {
  if (a.length !== b.length) return false;
  return a.every((fiche, i) => fiche === b[i] || JSON.stringify(fiche) === JSON.stringify(b[i]));
}

/**
 * The new registers, reusing each previous list whose content did not change (screens compare by
 * reference), and the previous object itself when no list changed.
 */
export function garderInchanges(
  precedents: Readonly<Record<string, readonly FicheModule[]>>,
  nouveaux: Registres,
): Readonly<Record<string, readonly FicheModule[]>> {
  const resultat: Record<string, readonly FicheModule[]> = {};
  let change = Object.keys(precedents).length !== Object.keys(nouveaux).length;
  for (const [table, liste] of Object.entries(nouveaux)) {
    const ancienne = precedents[table];
    if (ancienne && memeContenu(ancienne, liste)) resultat[table] = ancienne;
    else {
      resultat[table] = liste;
      change = true;
    }
  }
  return change ? resultat : precedents;
}
