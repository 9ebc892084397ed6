/**
 * The owner's form save while colleagues may change the same record: a save based on an older
 * version than the stored one (a colleague's change arrived while the form was open) becomes
 * a conflict instead of silently overwriting the colleague's work.
 */
import { texteDe } from "../../config/index.ts";
import { db, enregistrerFiche, type FicheEntrante, type FicheModule } from "../../data/index.ts";
import { signalerConflitsWifi } from "./conflitsGardes.ts";
import type { ConflitSync } from "./fileConflits.ts";

export type ResultatSaisie = { fiche: FicheModule | null; conflit?: undefined } | { fiche?: undefined; conflit: ConflitSync };

function version(fiche: Record<string, unknown> | undefined): number {
  const v = Number(fiche?.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? Math.floor(v) : 0;
}

/**
 * Saves like `enregistrerFiche`, after checking the version the form was opened on (null for a
 * new record). The check and the write share one transaction, so a pulled change cannot slip in
 * between. A conflict is queued for the conflict window and nothing is written.
 */
export async function enregistrerSaisieProprietaire(
  table: string,
  fiche: FicheEntrante,
  versionDeBase: number | null,
  utilisateur: string,
  formation = false,
): Promise<ResultatSaisie> {
  const id = texteDe(fiche.id);
  if (formation || versionDeBase === null || id === "") return { fiche: await enregistrerFiche(table, fiche, utilisateur, formation) };
  const tableFiches = db.tableModule(table);
  const resultat = await db.transaction("rw", [tableFiches, db.journal, db.meta], async (): Promise<ResultatSaisie> => {
    const stockee = await tableFiches.get(id);
    if (stockee !== undefined && version(stockee) > versionDeBase) {
      const local = { ...stockee, ...fiche, version_enregistrement: versionDeBase } as FicheModule;
      const version = { fiche: local, origine: "local" as const, auteur: utilisateur, le: new Date().toISOString() };
      return { conflit: { table, id, local, distant: stockee, source: "wifi", versions: [version] } };
    }
    return { fiche: await enregistrerFiche(table, fiche, utilisateur, formation) };
  });
  if (resultat.conflit) await signalerConflitsWifi([resultat.conflit]);
  return resultat;
}
