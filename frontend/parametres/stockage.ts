/** Storing the organisation identity: the value and its journal entry in one transaction. */
import { db, journaliser } from "../data/index.ts";
import type { Structure } from "../data/structure.ts";

export async function stockerStructure(structure: Structure, utilisateur: string): Promise<void> {
  await db.transaction("rw", db.parametres, db.journal, async () => {
    await db.parametres.put({ cle: "structure", valeur: structure });
    await journaliser(utilisateur || "proprietaire", "MAJ_PARAMETRES", "structure", structure.nomOrganisme);
  });
}
