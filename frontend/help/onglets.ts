// The help screen's tabs and what a module's tab lists, from the catalogue.
import type { ModuleDefinition } from "../config/index.ts";

export const ONGLET_DEMARRAGE = "demarrage";

export interface OngletAide {
  /** "demarrage" or a module id. */
  id: string;
  libelle: string;
  /** The module's icon. */
  icone?: string;
}

export function ongletsAide(modules: readonly ModuleDefinition[]): OngletAide[] {
  return [
    { id: ONGLET_DEMARRAGE, libelle: "Prise en main" },
    ...modules.map((m) => ({ id: m.id, libelle: m.nomCourt || m.nom, icone: m.icone })),
  ];
}

/** The fields to fill first: the required ones, or the first four when none is required. */
export function champsARenseigner(module: ModuleDefinition): string[] {
  const obligatoires = module.champs.filter((c) => c.obligatoire);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle);
}
