/**
 * Settles a conflict on the owner's device: the chosen version is stored directly with a
 * version above both, so every device sees it as the newest, with one journal entry.
 */
import { nouvelUuid } from "../../commun/aleatoire.ts";
import { MODULES } from "../../config/index.ts";
import { db, journaliser, lireTombstones } from "../../data/index.ts";
import { ecrireTombstones } from "../../data/tombstones.ts";
import { oublierConflitGarde } from "./conflitsGardes.ts";
import type { ConflitSync } from "./fileConflits.ts";

export type ChoixConflit = "local" | "distant";

/** Fields of a record that are metadata, not shown in the comparison. */
export const CHAMPS_TECHNIQUES = new Set(["id", "op_uuid", "cree_le", "modifie_le", "version_enregistrement", "est_exemple", "est_formation"]);

export function versionConflit(fiche: Record<string, unknown> | null | undefined): number {
  const version = Number(fiche?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? Math.floor(version) : 1;
}

export function messageResolution(id: string, choix: ChoixConflit): string {
  return `Conflit résolu sur ${id.slice(0, 10)} (${choix === "local" ? "version locale conservée" : "version distante appliquée"}).`;
}

/**
 * Stores the chosen version and journals the choice; gives the message to show. Keeping the
 * local side of a record this device has deleted keeps the deletion; taking the distant side
 * brings the record back and drops its tombstone, so no device deletes it again.
 */
export async function resoudreConflitProprietaire(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<string> {
  if (!MODULES.some((m) => m.table === conflit.table)) throw new Error(`Table inconnue : ${conflit.table}`);
  const nouvelleVersion = Math.max(versionConflit(conflit.local), versionConflit(conflit.distant)) + 1;
  const choisie = choix === "local" ? conflit.local : conflit.distant;
  const table = db.tableModule(conflit.table);
  await db.transaction("rw", [table, db.journal, db.meta], async () => {
    if (choisie !== null) {
      await table.put({
        ...(choisie as Record<string, unknown>),
        id: conflit.id,
        version_enregistrement: nouvelleVersion,
        op_uuid: nouvelUuid(),
        modifie_le: new Date().toISOString(),
      } as never);
      if (conflit.local === null) {
        const tombstones = await lireTombstones();
        await ecrireTombstones(tombstones.filter((t) => !(t.table === conflit.table && String(t.id) === conflit.id)));
      }
    }
    await oublierConflitGarde(conflit);
    await journaliser(
      utilisateur || "proprietaire",
      choix === "local" ? "CONFLIT_RESOLU_LOCAL" : "CONFLIT_RESOLU_DISTANT",
      `${conflit.table}:${conflit.id}`,
      `version=${nouvelleVersion}`,
    );
  });
  return messageResolution(conflit.id, choix);
}
