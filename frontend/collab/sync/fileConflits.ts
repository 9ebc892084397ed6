/**
 * The in-memory queue of version conflicts waiting for the user's choice, shared by the
 * owner-side synchronisation and the sync package; the conflict window shows its first entry.
 */
import type { FicheModule } from "../../data/index.ts";
import { fusionnerConflit } from "./fusionConflits.ts";

export type SourceConflit = "paquet" | "wifi";

/** One version held by a conflict and stored nowhere else, with who made it and when it came. */
export interface VersionConflit {
  fiche: FicheModule | Record<string, unknown>;
  /** "local": this device's own refused save; "distant": a colleague's change or a package's record. */
  origine: "local" | "distant";
  auteur: string;
  /** ISO instant. */
  le: string;
  /**
   * Set when this version is a deletion made by `auteur` at `le`: `fiche` then holds only what
   * the deletion knew of the record (its id, and the version it removed when it said so).
   */
  suppression?: true;
}

export interface ConflitSync {
  table: string;
  id: string;
  /** The record as this device holds it; absent when this device has deleted it. */
  local: FicheModule | Record<string, unknown> | null;
  distant: FicheModule | Record<string, unknown>;
  source: SourceConflit;
  /** The colleague behind a pulled change, for the journal of the choice. */
  utilisateur?: string;
  /**
   * Every version this conflict holds, oldest first: a later change of the record joins them
   * instead of replacing the conflict (absent on conflicts kept by older versions).
   */
  versions?: VersionConflit[];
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

/** Adds conflicts at the end; one entry per table and id (a later one joins the earlier one in place). */
export function ajouterConflits(nouveaux: readonly ConflitSync[]): void {
  if (nouveaux.length === 0) return;
  const suivante = [...file];
  for (const conflit of nouveaux) {
    const position = suivante.findIndex((c) => c.table === conflit.table && c.id === conflit.id);
    if (position >= 0) suivante[position] = fusionnerConflit(suivante[position], conflit);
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
