// Structural shapes the registers read from the module catalogue and the stored records.
// They are satisfied by the catalogue's own types; keeping them minimal lets the pure
// logic here be tested with small fixtures.
import type { TypeChamp } from "../config/index.ts";

export interface ChampRegistre {
  cle: string;
  libelle: string;
  type: TypeChamp;
  obligatoire?: boolean;
  court?: boolean;
  options?: readonly string[];
  auto?: unknown;
  calcule?: unknown;
}

/** A stored module record: business fields keyed by `cle` plus metadata. */
export type FicheRegistre = Record<string, unknown> & { id: string };

/** Values of the record form: field key to value, plus `id` for an edit. */
export type ValeursFormulaire = Record<string, unknown>;
