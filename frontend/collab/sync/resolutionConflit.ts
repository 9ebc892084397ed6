/**
 * Settles a conflict on the owner's device: the chosen version is stored directly with a
 * version above the stored one, so every device sees it as the newest, with its journal entries.
 */
import { nouvelUuid } from "../../commun/aleatoire.ts";
import { MODULES } from "../../config/index.ts";
import { db, journaliser, lireTombstones } from "../../data/index.ts";
import { ecrireTombstones } from "../../data/tombstones.ts";
import { oublierConflitGarde } from "./conflitsGardes.ts";
import { cotesConflit, type CoteConflit, type RoleCote } from "./cotesConflit.ts";
import type { ConflitSync } from "./fileConflits.ts";
import { versionsDe } from "./fusionConflits.ts";

/** A side of the window: "local" (the first), "distant" (the latest colleague's) or a side's position. */
export type ChoixConflit = "local" | "distant" | number;

/** Fields of a record that are metadata, not shown in the comparison. */
export const CHAMPS_TECHNIQUES = new Set(["id", "op_uuid", "cree_le", "modifie_le", "version_enregistrement", "est_exemple", "est_formation"]);

export function versionConflit(fiche: Record<string, unknown> | null | undefined): number {
  const version = Number(fiche?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? Math.floor(version) : 1;
}

/** The side a choice names. */
export function coteChoisi(cotes: readonly CoteConflit[], choix: ChoixConflit): CoteConflit {
  if (typeof choix === "number") return cotes[Math.min(Math.max(choix, 0), cotes.length - 1)];
  if (choix === "local") return cotes.find((c) => c.role === "local") ?? cotes[0];
  return [...cotes].reverse().find((c) => c.role === "distant") ?? cotes[cotes.length - 1];
}

export function messageResolution(id: string, choix: ChoixConflit | RoleCote): string {
  const distante = choix === "distant";
  return `Conflit résolu sur ${id.slice(0, 10)} (${distante ? "version distante appliquée" : "version locale conservée"}).`;
}

export async function lireFicheEnregistree(table: string, id: string): Promise<Record<string, unknown> | null> {
  return ((await db.tableModule(table).get(id)) as Record<string, unknown> | undefined) ?? null;
}

/**
 * Stores the chosen version and journals the choice and every version set aside; gives the
 * message to show. The stored record is read again in the same transaction: the new version is
 * always the stored one + 1, so no later edit is written over with an older version number.
 * Keeping the local side of a record this device has deleted keeps the deletion; taking another
 * side brings the record back and drops its tombstone, so no device deletes it again.
 */
export async function resoudreConflitProprietaire(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<string> {
  if (!MODULES.some((m) => m.table === conflit.table)) throw new Error(`Table inconnue : ${conflit.table}`);
  const table = db.tableModule(conflit.table);
  const qui = utilisateur || "proprietaire";
  const cible = `${conflit.table}:${conflit.id}`;
  const role = await db.transaction("rw", [table, db.journal, db.meta], async () => {
    const enregistree = await lireFicheEnregistree(conflit.table, conflit.id);
    const cotes = cotesConflit(conflit, enregistree);
    const choisi = coteChoisi(cotes, choix);
    const nouvelleVersion =
      enregistree !== null ? versionConflit(enregistree) + 1 : Math.max(...cotes.map((c) => versionConflit(c.fiche))) + 1;
    if (choisi.fiche !== null) {
      await table.put({
        ...(choisi.fiche as Record<string, unknown>),
        id: conflit.id,
        version_enregistrement: nouvelleVersion,
        op_uuid: nouvelUuid(),
        modifie_le: new Date().toISOString(),
      } as never);
      if (enregistree === null) {
        const tombstones = await lireTombstones();
        await ecrireTombstones(tombstones.filter((t) => !(t.table === conflit.table && String(t.id) === conflit.id)));
      }
    }
    await oublierConflitGarde(conflit);
    // Every version the conflict held leaves a trace: the ones set aside, then the choice.
    for (const version of versionsDe(conflit)) {
      if (version.fiche === choisi.fiche) continue;
      const details = `auteur=${version.auteur || "?"};version=${versionConflit(version.fiche)};le=${version.le}`;
      await journaliser(qui, "CONFLIT_VERSION_ECARTEE", cible, details);
    }
    await journaliser(qui, choisi.role === "distant" ? "CONFLIT_RESOLU_DISTANT" : "CONFLIT_RESOLU_LOCAL", cible, `version=${nouvelleVersion}`);
    return choisi.role;
  });
  return messageResolution(conflit.id, role);
}
