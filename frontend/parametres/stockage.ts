/** Storing the organisation identity: the value and its journal entry in one transaction. */
import { ErreurSauvegardeInvalide } from "../backup/index.ts";
import { db, journaliser } from "../data/index.ts";
import { verifierStructure, type Structure } from "../data/structure.ts";

/** Checked as every identity that enters: a member of another shape stores nothing. */
export async function stockerStructure(structure: Structure, utilisateur: string): Promise<void> {
  const verification = verifierStructure(structure);
  if (!verification.valide) throw new ErreurSauvegardeInvalide(`structure : ${verification.membresFautifs.join(", ")}`);
  await db.transaction("rw", db.parametres, db.journal, async () => {
    await db.parametres.put({ cle: "structure", valeur: verification.structure });
    await journaliser(utilisateur || "proprietaire", "MAJ_PARAMETRES", "structure", verification.structure.nomOrganisme ?? "");
  });
}
