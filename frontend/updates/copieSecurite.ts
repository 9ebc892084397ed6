/**
 * The safety copy taken before an update is installed: every module record, the organisation
 * identity and the number of accounts, kept in the database's meta table (replacing the
 * previous one) and recorded in the journal.
 */
import { APPLICATION, MODULES } from "../config/index.ts";
import { db, journaliser } from "../data/index.ts";

export const CLE_COPIE_SECURITE = "sauvegarde_preventive_avant_maj";

export interface CopieSecurite {
  cree_le_utc: string;
  version_avant_maj: string;
  identifiant_paquet: string;
  total_fiches: number;
  structure: unknown;
  comptes_nb: number;
  tables: Record<string, unknown[]>;
}

/** Takes the copy in one transaction (one consistent state), then journals it; answers the record count. */
export async function prendreCopieSecurite(utilisateur: string, maintenant: Date = new Date()): Promise<number> {
  const tablesModules = MODULES.map((m) => db.tableModule(m.table));
  const copie = await db.transaction("rw", [...tablesModules, db.parametres, db.comptes, db.meta], async () => {
    const contenus = await Promise.all(tablesModules.map((t) => t.toArray()));
    const tables: Record<string, unknown[]> = {};
    MODULES.forEach((module, i) => (tables[module.table] = contenus[i]));
    const copie: CopieSecurite = {
      cree_le_utc: maintenant.toISOString(),
      version_avant_maj: APPLICATION.version,
      identifiant_paquet: APPLICATION.identifiantPaquet,
      total_fiches: contenus.reduce((somme, fiches) => somme + fiches.length, 0),
      structure: (await db.parametres.get("structure"))?.valeur ?? null,
      comptes_nb: await db.comptes.count(),
      tables,
    };
    await db.meta.put({ cle: CLE_COPIE_SECURITE, valeur: copie });
    return copie;
  });
  await journaliser(utilisateur, "SAUVEGARDE_PREVENTIVE_MAJ", APPLICATION.version, `${copie.total_fiches} fiche(s) protégées`);
  return copie.total_fiches;
}
