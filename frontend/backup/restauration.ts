/**
 * Restoring backup data into the local database. All or nothing: every listed module table, the
 * identity, the tombstone clean-up and the journal entry are written in one transaction, each
 * table checked before it is written, so a failure at any point leaves the data as it was.
 */
import { MODULES, TABLES_MODULES } from "../config/index.ts";
import { db, journaliser } from "../data/index.ts";
import type { FicheModule } from "../data/index.ts";
import { fusionnerStructure, verifierStructure, type Structure } from "../data/structure.ts";
import { cleTombstone, ecrireTombstones, lireTombstones } from "../data/tombstones.ts";
import { estObjet } from "./forme.ts";
import { valeurMembre } from "./lectureDonnees.ts";
import { ErreurSauvegardeInvalide } from "./messages.ts";

export interface ResultatRestauration {
  /** Module tables replaced. */
  tables: number;
  /** Records written. */
  lignes: number;
  /** The restored identity merged over the defaults, when the backup held one. */
  structure?: Structure;
}

/** A record must at least carry the text id that keys its table; anything else is stored as it is. */
function estFiche(valeur: unknown): valeur is FicheModule {
  return estObjet(valeur) && typeof valeur.id === "string" && valeur.id !== "";
}

/**
 * A module table's records from the data (parsed now when deferred), checked; undefined when the
 * data holds no list for that table.
 */
function fichesRestaurees(table: string, valeur: unknown): FicheModule[] | undefined {
  const liste = valeurMembre(valeur);
  if (!Array.isArray(liste)) return undefined;
  const fautive = liste.findIndex((fiche) => !estFiche(fiche));
  if (fautive >= 0) throw new ErreurSauvegardeInvalide(`${table} : fiche ${fautive} sans identifiant`);
  // Two records under one id would leave one stored and both counted: an export never
  // writes that, so the file is damaged or forged.
  const ids = new Set(liste.map((fiche: FicheModule) => fiche.id));
  if (ids.size !== liste.length) throw new ErreurSauvegardeInvalide(`${table} : identifiant répété`);
  return liste as FicheModule[];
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
  const structure = structureRestauree(valeurMembre(donnees.structure));
  let tables = 0;
  let lignes = 0;

  const tablesEcrites = [...TABLES_MODULES.map((t) => db.tableModule(t)), db.parametres, db.meta, db.journal];
  await db.transaction("rw", tablesEcrites, async () => {
    const restaurees = new Set<string>();
    // One table's records at a time: parsed, checked, written, then let go. A table found damaged
    // throws, which aborts the transaction and leaves every table as it was.
    for (const { table } of MODULES) {
      const fiches = fichesRestaurees(table, donnees[table]);
      if (!fiches) continue;
      await db.tableModule(table).clear();
      await db.tableModule(table).bulkPut(fiches);
      for (const fiche of fiches) restaurees.add(cleTombstone({ table, id: fiche.id }));
      tables++;
      lignes += fiches.length;
    }
    if (structure) await db.parametres.put({ cle: "structure", valeur: structure });

    const tombstones = await lireTombstones();
    const gardees = tombstones.filter((t) => !restaurees.has(cleTombstone(t)));
    if (gardees.length !== tombstones.length) await ecrireTombstones(gardees);

    await journaliser(utilisateur, "RESTAURATION_SAUVEGARDE", "base_locale", `tables=${tables};lignes=${lignes}`);
  });
  return { tables, lignes, ...(structure ? { structure: fusionnerStructure(structure) } : {}) };
}
