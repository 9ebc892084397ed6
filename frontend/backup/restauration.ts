/**
 * Restoring backup data into the local database. All or nothing: the new contents are checked
 * first, then every listed module table, the identity, the tombstone clean-up and the journal
 * entry are written in one transaction, so a failure at any point leaves the data as it was.
 */
import { MODULES, TABLES_MODULES } from "../config/index.ts";
import { db, journaliser } from "../data/index.ts";
import type { FicheModule } from "../data/index.ts";
import { fusionnerStructure, verifierStructure, type Structure } from "../data/structure.ts";
import { cleTombstone, ecrireTombstones, lireTombstones } from "../data/tombstones.ts";
import { estObjet } from "./forme.ts";
import { ErreurSauvegardeInvalide } from "./messages.ts";

export interface ResultatRestauration {
  /** Module tables replaced. */
  tables: number;
  /** Records written. */
  lignes: number;
  /** The restored identity merged over the defaults, when the backup held one. */
  structure?: Structure;
}

interface TableRestauree {
  table: string;
  fiches: FicheModule[];
}

/** A record must at least carry the text id that keys its table; anything else is stored as it is. */
function estFiche(valeur: unknown): valeur is FicheModule {
  return estObjet(valeur) && typeof valeur.id === "string" && valeur.id !== "";
}

/** The tables to replace: each module table for which the data holds a list, checked before any write. */
function tablesRestaurees(donnees: Record<string, unknown>): TableRestauree[] {
  const resultat: TableRestauree[] = [];
  for (const { table } of MODULES) {
    const liste = donnees[table];
    if (!Array.isArray(liste)) continue;
    const fautive = liste.findIndex((fiche) => !estFiche(fiche));
    if (fautive >= 0) throw new ErreurSauvegardeInvalide(`${table} : fiche ${fautive} sans identifiant`);
    // Two records under one id would leave one stored and both counted: an export never
    // writes that, so the file is damaged or forged.
    const ids = new Set(liste.map((fiche: FicheModule) => fiche.id));
    if (ids.size !== liste.length) throw new ErreurSauvegardeInvalide(`${table} : identifiant répété`);
    resultat.push({ table, fiches: liste as FicheModule[] });
  }
  return resultat;
}

/**
 * The identity to store: none when the data holds no object there; an object with a member of
 * the wrong shape makes the whole backup invalid, before anything is written.
 */
function structureRestauree(valeur: unknown): Partial<Structure> | undefined {
  if (!estObjet(valeur)) return undefined;
  const verification = verifierStructure(valeur);
  if (!verification.valide) throw new ErreurSauvegardeInvalide(`structure : ${verification.membresFautifs.join(", ")}`);
  return verification.structure;
}

/**
 * Replaces the module tables listed in the data (emptied, then every record stored unchanged:
 * same ids, versions and dates); tables absent from the data are left untouched. An object under
 * `structure`, once checked, becomes the stored identity. One "RESTAURATION_SAUVEGARDE" journal entry by
 * `utilisateur` gives the counts.
 *
 * A tombstone of a restored record is removed, as any write of a record does: kept, it would
 * travel in the next sync package with the live record and delete that record's newer copy on
 * the receiving device before the older restored copy is added there.
 */
export async function restaurerDonnees(donnees: unknown, utilisateur: string): Promise<ResultatRestauration> {
  if (!estObjet(donnees)) throw new ErreurSauvegardeInvalide("données : objet attendu");
  const tables = tablesRestaurees(donnees);
  const structure = structureRestauree(donnees.structure);
  const lignes = tables.reduce((total, t) => total + t.fiches.length, 0);

  const tablesEcrites = [...TABLES_MODULES.map((t) => db.tableModule(t)), db.parametres, db.meta, db.journal];
  await db.transaction("rw", tablesEcrites, async () => {
    for (const { table, fiches } of tables) {
      await db.tableModule(table).clear();
      await db.tableModule(table).bulkPut(fiches);
    }
    if (structure) await db.parametres.put({ cle: "structure", valeur: structure });

    const restaurees = new Set(tables.flatMap(({ table, fiches }) => fiches.map((f) => cleTombstone({ table, id: f.id }))));
    const tombstones = await lireTombstones();
    const gardees = tombstones.filter((t) => !restaurees.has(cleTombstone(t)));
    if (gardees.length !== tombstones.length) await ecrireTombstones(gardees);

    await journaliser(utilisateur, "RESTAURATION_SAUVEGARDE", "base_locale", `tables=${tables.length};lignes=${lignes}`);
  });
  return { tables: tables.length, lignes, ...(structure ? { structure: fusionnerStructure(structure) } : {}) };
}
