/**
 * What each table keeps readable in a sealed row: only the fields the database is asked to find
 * or order rows by. Everything else of a row goes into its sealed part.
 */
import { MODULES } from "../../config/index.ts";

/** The `meta` row holding the wrapped data keys: stored entirely in clear, since it is what opens the rest. */
export const CLE_META_PROTECTION = "protection_cle_donnees";

const CHAMPS_MODULE = ["id", "cree_le", "modifie_le", "est_exemple", "est_formation", "version_enregistrement", "op_uuid"];

const CHAMPS_PAR_TABLE: Record<string, readonly string[]> = {
  journal: ["id", "horodatage", "action", "hash_precedent", "hash_courant"],
  comptes: ["id", "role", "actif"],
  formation: ["id", "apprenant_id", "module_id", "etat"],
  meta: ["cle"],
  parametres: ["cle"],
};
for (const module of MODULES) CHAMPS_PAR_TABLE[module.table] = CHAMPS_MODULE;

const ENSEMBLES = new Map(Object.entries(CHAMPS_PAR_TABLE).map(([table, champs]) => [table, new Set(champs)]));

/**
 * The fields of `table` kept in clear, or null for a table this list does not know: such a table
 * keeps its primary key and indexed fields in clear (the caller supplies them), so nothing it is
 * queried on goes dark.
 */
export function champsClairsDe(table: string): ReadonlySet<string> | null {
  return ENSEMBLES.get(table) ?? null;
}

/** True for a row stored entirely in clear by design. */
export function ligneToujoursClaire(table: string, valeur: Readonly<Record<string, unknown>>): boolean {
  return table === "meta" && valeur.cle === CLE_META_PROTECTION;
}
