/**
 * Settles a conflict on the owner's device: the chosen version is stored directly with a
 * version above the stored one, so every device sees it as the newest, with its journal entries.
 * A chosen deletion removes the record as any deletion does (tombstone and journal entry).
 */
import { nouvelUuid } from "../../commun/aleatoire.ts";
import { MODULES } from "../../config/index.ts";
import { db, journaliser, lireTombstones, supprimerFiches } from "../../data/index.ts";
import { ecrireTombstones } from "../../data/tombstones.ts";
import { oublierConflitGarde } from "./conflitsGardes.ts";
import { cotesConflit, type CoteConflit, type RoleCote } from "./cotesConflit.ts";
import type { ConflitSync, VersionConflit } from "./fileConflits.ts";
import { versionsDe } from "./fusionConflits.ts";

/** A side of the window: "local" (the first), "distant" (the latest colleague's) or a side's position. */
export type ChoixConflit = "local" | "distant" | number;

/** What a settled conflict kept, for its message. */
export type IssueResolution = RoleCote | "suppression" | "fusion";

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

const ISSUES: Record<IssueResolution, string> = {
  local: "version locale conservée",
  enregistree: "version locale conservée",
  distant: "version distante appliquée",
  suppression: "suppression appliquée",
  fusion: "versions fusionnées",
};

export function messageResolution(id: string, issue: ChoixConflit | IssueResolution): string {
  const texte = typeof issue === "string" ? ISSUES[issue] : ISSUES.local;
  return `Conflit résolu sur ${id.slice(0, 10)} (${texte}).`;
}

export async function lireFicheEnregistree(table: string, id: string): Promise<Record<string, unknown> | null> {
  return ((await db.tableModule(table).get(id)) as Record<string, unknown> | undefined) ?? null;
}

export function verifierTableConflit(conflit: ConflitSync): void {
  if (!MODULES.some((m) => m.table === conflit.table)) throw new Error(`Table inconnue : ${conflit.table}`);
}

/**
 * The version a settled record is written with: the stored one + 1; for a record deleted here,
 * above every version compared and the one its deletion removed, so no device holds a newer one.
 */
async function versionApresResolution(conflit: ConflitSync, enregistree: Record<string, unknown> | null, cotes: readonly CoteConflit[]): Promise<number> {
  if (enregistree !== null) return versionConflit(enregistree) + 1;
  const suppression = (await lireTombstones()).find((t) => t.table === conflit.table && String(t.id) === conflit.id);
  return Math.max(versionConflit({ ...suppression }), ...cotes.map((c) => versionConflit(c.fiche))) + 1;
}

/**
 * Stores `fiche` as the settled record (call inside a transaction covering the module table and
 * `meta`); a record deleted here comes back and loses its tombstone, so no device deletes it again.
 * Gives the version written.
 */
export async function ecrireFicheResolue(
  conflit: ConflitSync,
  fiche: Record<string, unknown>,
  enregistree: Record<string, unknown> | null,
  cotes: readonly CoteConflit[],
): Promise<number> {
  const version = await versionApresResolution(conflit, enregistree, cotes);
  await db.tableModule(conflit.table).put({ ...fiche, id: conflit.id, version_enregistrement: version, op_uuid: nouvelUuid(), modifie_le: new Date().toISOString() } as never);
  if (enregistree === null) {
    const tombstones = await lireTombstones();
    await ecrireTombstones(tombstones.filter((t) => !(t.table === conflit.table && String(t.id) === conflit.id)));
  }
  return version;
}

function detailsVersion(version: VersionConflit): string {
  const numero = version.suppression && version.fiche.version_enregistrement === undefined ? "?" : String(versionConflit(version.fiche));
  return `auteur=${version.auteur || "?"};version=${numero};le=${version.le}`;
}

/** Journals every version the conflict held that the choice did not keep: the deletions as such. */
export async function journaliserEcartees(qui: string, conflit: ConflitSync, retenue: (version: VersionConflit) => boolean): Promise<void> {
  const cible = `${conflit.table}:${conflit.id}`;
  for (const version of versionsDe(conflit)) {
    if (retenue(version)) continue;
    await journaliser(qui, version.suppression ? "CONFLIT_SUPPRESSION_ECARTEE" : "CONFLIT_VERSION_ECARTEE", cible, detailsVersion(version));
  }
}

/**
 * Stores the chosen version and journals the choice and every version set aside; gives the
 * message to show. The stored record is read again in the same transaction: the new version is
 * always the stored one + 1, so no later edit is written over with an older version number.
 * Keeping the local side of a record this device has deleted keeps the deletion; taking another
 * side brings the record back and drops its tombstone, so no device deletes it again. Choosing
 * a deletion deletes the record stored now, with its tombstone and journal entry.
 */
export async function resoudreConflitProprietaire(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<string> {
  verifierTableConflit(conflit);
  const qui = utilisateur || "proprietaire";
  const cible = `${conflit.table}:${conflit.id}`;
  const issue = await db.transaction("rw", [db.tableModule(conflit.table), db.journal, db.meta], async (): Promise<IssueResolution> => {
    const enregistree = await lireFicheEnregistree(conflit.table, conflit.id);
    const cotes = cotesConflit(conflit, enregistree);
    const choisi = coteChoisi(cotes, choix);
    await oublierConflitGarde(conflit);
    // Every version the conflict held leaves a trace: the ones set aside, then the choice.
    await journaliserEcartees(qui, conflit, (version) => version.fiche === choisi.fiche);
    if (choisi.suppression) {
      if (enregistree !== null) await supprimerFiches(conflit.table, [conflit.id], qui);
      await journaliser(qui, "CONFLIT_RESOLU_SUPPRESSION", cible, `version=${versionConflit(enregistree ?? choisi.fiche)}`);
      return "suppression";
    }
    if (choisi.fiche === null) {
      await journaliser(qui, "CONFLIT_RESOLU_LOCAL", cible, `version=${await versionApresResolution(conflit, null, cotes)}`);
      return choisi.role;
    }
    const version = await ecrireFicheResolue(conflit, choisi.fiche, enregistree, cotes);
    await journaliser(qui, choisi.role === "distant" ? "CONFLIT_RESOLU_DISTANT" : "CONFLIT_RESOLU_LOCAL", cible, `version=${version}`);
    return choisi.role;
  });
  return messageResolution(conflit.id, issue);
}
