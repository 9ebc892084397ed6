/**
 * One pass over the signed-in account's queue: each entry is sent in order and its outcome noted.
 * Nothing is stored here; the caller applies the outcome to the queue as stored afterwards.
 */
import type { ReponseApi } from "./apiCollaborateur.ts";
import type { MutationEnAttente } from "./contrat.ts";
import { cleFiche } from "./fileHorsLigne.ts";

export type Issue =
  | { type: "acceptee"; reponse: ReponseApi }
  | { type: "refusee"; reponse: ReponseApi }
  | { type: "conflit"; reponse: ReponseApi }
  | { type: "revoquee"; reponse: ReponseApi }
  | { type: "horsLigne" }
  /** Not sent: an earlier change of the same record waits for its conflict to be settled. */
  | { type: "retenue" };

export interface BilanVidage {
  issues: Map<string, Issue>;
  /** Entries to drop: the owner device answered them (accepted, repeated or refused). */
  reglees: Set<string>;
  /** Entries to hold back from now on. */
  retenues: Set<string>;
  /** Records whose change the owner device answered 409, with its current record. */
  conflits: Map<string, Record<string, unknown>>;
  /** Sending stopped on a network failure. */
  horsLigne: boolean;
  /** Sending stopped because the session is over: the owner device's message. */
  revocation: string | null;
}

export function bilanVide(): BilanVidage {
  return { issues: new Map(), reglees: new Set(), retenues: new Set(), conflits: new Map(), horsLigne: false, revocation: null };
}

export async function envoyerFile(
  entrees: readonly MutationEnAttente[],
  envoyer: (entree: MutationEnAttente) => Promise<ReponseApi>,
): Promise<BilanVidage> {
  const bilan = bilanVide();
  const enConflit = new Set(entrees.filter((e) => e.en_conflit).map(cleFiche));
  for (const entree of entrees) {
    const cle = cleFiche(entree);
    if (enConflit.has(cle)) {
      if (!entree.en_conflit) bilan.retenues.add(entree.op_uuid);
      bilan.issues.set(entree.op_uuid, { type: "retenue" });
      continue;
    }
    const reponse = await envoyer(entree);
    if (reponse.revoque) {
      bilan.issues.set(entree.op_uuid, { type: "revoquee", reponse });
      bilan.revocation = reponse.erreur ?? "";
      break;
    }
    if (reponse.horsLigne) {
      bilan.issues.set(entree.op_uuid, { type: "horsLigne" });
      bilan.horsLigne = true;
      break;
    }
    if (reponse.conflit) {
      // Held back even when the answer lacks the owner's record: a 409 never drops a change.
      enConflit.add(cle);
      bilan.retenues.add(entree.op_uuid);
      // A deletion made from an older version meets the record as it is now, as an upsert does.
      if (reponse.current && ((entree.type === "upsert" && entree.record) || (entree.type === "delete" && entree.id))) bilan.conflits.set(cle, reponse.current);
      bilan.issues.set(entree.op_uuid, { type: "conflit", reponse });
      continue;
    }
    bilan.reglees.add(entree.op_uuid);
    bilan.issues.set(entree.op_uuid, { type: reponse.ok ? "acceptee" : "refusee", reponse });
  }
  return bilan;
}
