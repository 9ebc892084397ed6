/** Reading and writing training results, and counting training records per module. */
import type { ModuleDefinition } from "../config/index.ts";
import { db } from "../data/index.ts";
import type { ResultatFormation } from "./evaluation.ts";

/** The learner's results keyed by module id. */
export async function lireResultats(apprenantId: string): Promise<Record<string, ResultatFormation>> {
  const lignes = (await db.formation.where("apprenant_id").equals(apprenantId).toArray()) as unknown as ResultatFormation[];
  return Object.fromEntries(lignes.map((r) => [r.module_id, r]));
}

/** Writes the result in place of the previous one (same key). */
export async function enregistrerResultat(resultat: ResultatFormation): Promise<void> {
  await db.formation.put({ ...resultat });
}

/** Records created in training mode, per module id. */
export async function compterFichesEntrainement(modules: readonly ModuleDefinition[]): Promise<Record<string, number>> {
  const comptes = await Promise.all(modules.map((m) => db.tableModule(m.table).filter((f) => f.est_formation === true).count()));
  return Object.fromEntries(modules.map((m, i) => [m.id, comptes[i]]));
}
