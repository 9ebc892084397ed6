/**
 * The in-memory queue of version conflicts waiting for the user's choice, shared by the
 * owner-side synchronisation and the sync package; the conflict window shows its first entry.
 */
import type { FicheModule } from "../../data/index.ts";

export type SourceConflit = "paquet" | "wifi";

export interface ConflitSync {
  table: string;
  id: string;
  /** The record as this device holds it; absent when this device has deleted it. */
  local: FicheModule | Record<string, unknown> | null;
  distant: FicheModule | Record<string, unknown>;
  source: SourceConflit;
  /** The colleague behind a pulled change, for the journal of the choice. */
  utilisateur?: string;
}

type Abonne = (file: readonly ConflitSync[]) => void;

let file: readonly ConflitSync[] = [];
const abonnes = new Set<Abonne>();

function publier(nouvelle: readonly ConflitSync[]): void {
  file = nouvelle;
  for (const abonne of abonnes) abonne(file);
}

export function conflitsEnAttente(): readonly ConflitSync[] {
  return file;
}

/** Adds conflicts at the end; one entry per table and id (a newer one replaces the older one in place). */
export function ajouterConflits(nouveaux: readonly ConflitSync[]): void {
  if (nouveaux.length === 0) return;
  const suivante = [...file];
  for (const conflit of nouveaux) {
    const position = suivante.findIndex((c) => c.table === conflit.table && c.id === conflit.id);
    if (position >= 0) suivante[position] = conflit;
    else suivante.push(conflit);
  }
  publier(suivante);
}

export function retirerPremierConflit(): void {
  publier(file.slice(1));
}

export function viderConflits(): void {
  publier([]);
}

export function abonnerConflits(abonne: Abonne): () => void {
  abonnes.add(abonne);
  return () => abonnes.delete(abonne);
}
