/**
 * What the conflict window compares: the record as it is stored now (read again, so a choice is
 * never made against a copy frozen when the conflict arose) and every version the conflict
 * holds, each with who made it and when. Pure.
 */
import type { ConflitSync } from "./fileConflits.ts";
import { versionsDe } from "./fusionConflits.ts";

export type RoleCote = "local" | "distant" | "enregistree";

export interface CoteConflit {
  role: RoleCote;
  fiche: Record<string, unknown> | null;
  auteur: string;
  /** ISO instant ("" when unknown). */
  le: string;
  /** A deletion by `auteur` at `le`, not a record: `fiche` holds only what it knew (id, version). */
  suppression?: true;
}

function instantDe(fiche: Record<string, unknown> | null): string {
  return typeof fiche?.modifie_le === "string" ? fiche.modifie_le : "";
}

/**
 * `enregistree`: the record stored now (null when deleted), or undefined when this device cannot
 * read it (a colleague's browser): then the two sides the conflict was made of.
 */
export function cotesConflit(conflit: ConflitSync, enregistree: Record<string, unknown> | null | undefined): CoteConflit[] {
  if (enregistree === undefined) {
    return [
      { role: "local", fiche: conflit.local, auteur: "", le: instantDe(conflit.local) },
      { role: "distant", fiche: conflit.distant, auteur: conflit.utilisateur ?? "", le: instantDe(conflit.distant) },
    ];
  }
  const versions = versionsDe(conflit);
  const locales = versions.filter((v) => v.origine === "local");
  const distantes = versions.filter((v) => v.origine === "distant");
  const actuelle: CoteConflit = { role: "enregistree", fiche: enregistree, auteur: "", le: instantDe(enregistree) };
  const cotes: CoteConflit[] = [];
  // Without a refused save of this device, "my version" is the record as it is stored now.
  if (locales.length === 0) cotes.push({ ...actuelle, role: "local" });
  else cotes.push(...locales.map((v) => ({ role: "local" as const, fiche: v.fiche, auteur: v.auteur, le: v.le })));
  // Without a colleague's version, the other side is the stored record this device's save met.
  if (distantes.length === 0) cotes.push({ ...actuelle, role: "distant" });
  else cotes.push(...distantes.map((v) => ({ role: "distant" as const, fiche: v.fiche, auteur: v.auteur, le: v.le, ...(v.suppression ? { suppression: true as const } : {}) })));
  if (locales.length > 0 && distantes.length > 0 && enregistree !== null) cotes.push(actuelle);
  return cotes;
}

/** The classic window: one version on each side. */
export function conflitSimple(cotes: readonly CoteConflit[]): boolean {
  return cotes.length === 2 && cotes[0].role === "local" && cotes[1].role === "distant";
}
