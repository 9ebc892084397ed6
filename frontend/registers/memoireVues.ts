// What each module's list looked like when it was left, kept in memory only, so that
// returning to a module restores its search, filter, sort and scroll position.
import type { SensTri } from "../config/index.ts";

export interface MemoireVue {
  recherche: string;
  filtreStatut: string;
  colonneTri: string | null;
  sensTri: SensTri;
  defilement: number;
}

const memoire = new Map<string, MemoireVue>();

export function lireMemoireVue(moduleId: string): MemoireVue | undefined {
  return memoire.get(moduleId);
}

export function ecrireMemoireVue(moduleId: string, vue: MemoireVue): void {
  memoire.set(moduleId, { ...vue });
}

/** Forgets every module's view (tests; the application forgets them by restarting). */
export function oublierMemoireVues(): void {
  memoire.clear();
}
