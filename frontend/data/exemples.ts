import { MODULES, appliquerCalculs } from "../config/index.ts";
import { db } from "./base.ts";
import { ajouterEntreeJournal } from "./journal.ts";
import type { FicheModule } from "./types.ts";

function tablesModules() {
  return MODULES.map((m) => db.tableModule(m.table));
}

/**
 * Loads the three samples of every module that are not there yet ("ex-module1-1"...), with
 * their computed fields. Written directly: no per-record journal entry, no tombstone change;
 * one entry for the whole load, also when nothing was written.
 */
export async function genererExemples(utilisateur: string): Promise<number> {
  const maintenant = new Date().toISOString();
  return db.transaction("rw", [...tablesModules(), db.journal], async () => {
    let ecrits = 0;
    for (const module of MODULES) {
      const table = db.tableModule(module.table);
      for (const [index, exemple] of module.exemples.entries()) {
        const id = `ex-${module.id}-${index + 1}`;
        if ((await table.get(id)) !== undefined) continue;
        const fiche: FicheModule = {
          ...appliquerCalculs(module, exemple),
          id,
          op_uuid: `op-${id}`,
          version_enregistrement: 1,
          cree_le: maintenant,
          modifie_le: maintenant,
          est_exemple: true,
          est_formation: false,
        };
        await table.put(fiche);
        ecrits++;
      }
    }
    await ajouterEntreeJournal(utilisateur, "GENERATION_EXEMPLES", "tous_modules", `nb=${ecrits}`);
    return ecrits;
  });
}

/** Deletes every record still flagged as a sample (an edited sample is a real record). */
export async function effacerExemples(utilisateur: string): Promise<number> {
  return db.transaction("rw", [...tablesModules(), db.journal], async () => {
    let supprimes = 0;
    for (const table of tablesModules()) {
      const ids = (await table.toArray()).filter((f) => f.est_exemple === true).map((f) => f.id);
      await table.bulkDelete(ids);
      supprimes += ids.length;
    }
    await ajouterEntreeJournal(utilisateur, "EFFACEMENT_EXEMPLES", "tous_modules", `nb=${supprimes}`);
    return supprimes;
  });
}
