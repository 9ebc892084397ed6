/** The snapshot of the whole office that the owner device publishes to the collaboration server. */
import type { Compte } from "../../access/compte.ts";
import { APPLICATION, MODULES } from "../../config/index.ts";
import { db, lireTombstones, type FicheModule } from "../../data/index.ts";
import { fusionnerStructure } from "../../data/structure.ts";
import { listeInvitations, type Invitation } from "../equipe/invitations.ts";
import { CLE_INVITATIONS } from "../equipe/invitations.ts";

/** Every module table's records, training records left out, keyed by table name. */
export async function fichesPartagees(): Promise<Record<string, FicheModule[]>> {
  const tables: Record<string, FicheModule[]> = {};
  for (const module of MODULES) {
    const fiches = await db.tableModule(module.table).toArray();
    tables[module.table] = fiches.filter((f) => f.est_formation !== true);
  }
  return tables;
}

/** The expiry in milliseconds: the entry's own, else its `expire_le` text read as an instant. */
function avecExpirationMs(invitation: Invitation): Invitation {
  const ms = Number(invitation.expire_le_ms);
  if (Number.isFinite(ms) && invitation.expire_le_ms !== undefined && invitation.expire_le_ms !== null) return invitation;
  const lu = Date.parse(String(invitation.expire_le ?? ""));
  return { ...invitation, expire_le_ms: Number.isFinite(lu) ? lu : 0 };
}

export interface SecoursEcran {
  /** The invitation list held on screen, used when none is stored. */
  invitations?: readonly Invitation[];
  /** The identity held on screen, used when none is stored. */
  structure?: unknown;
}

/** The parts of the snapshot other than the records, each as the JSON text that is published. */
export interface PartiesSnapshot {
  structure: string;
  comptes: string;
  invitations: string;
  tombstones: string;
}

/** Reads the accounts, invitations, tombstones and identity (small: read and compared every cycle). */
export async function lirePartiesSnapshot(secours: SecoursEcran = {}): Promise<PartiesSnapshot> {
  const comptes = (await db.comptes.toArray()) as unknown as Compte[];
  const ligneInvitations = await db.meta.get(CLE_INVITATIONS);
  const invitations = Array.isArray(ligneInvitations?.valeur) ? listeInvitations(ligneInvitations.valeur) : [...(secours.invitations ?? [])];
  const tombstones = await lireTombstones();
  const ligneStructure = await db.parametres.get("structure");
  const structure = fusionnerStructure(ligneStructure ? ligneStructure.valeur : secours.structure);
  return {
    structure: JSON.stringify(structure),
    comptes: JSON.stringify(comptes),
    invitations: JSON.stringify(invitations.map(avecExpirationMs)),
    tombstones: JSON.stringify(tombstones),
  };
}

/** The whole snapshot's JSON text, and its parts as published (the base of the next difference). */
export async function construireSnapshotEtParties(secours: SecoursEcran = {}): Promise<{ json: string; parties: PartiesSnapshot }> {
  const tables = await fichesPartagees();
  const parties = await lirePartiesSnapshot(secours);
  const json =
    `{"app_nom":${JSON.stringify(APPLICATION.nom)},"app_version":${JSON.stringify(APPLICATION.version)},` +
    `"identifiant_paquet":${JSON.stringify(APPLICATION.identifiantPaquet)},"structure":${parties.structure},` +
    `"comptes":${parties.comptes},"invitations":${parties.invitations},"tables":${JSON.stringify(tables)},"tombstones":${parties.tombstones}}`;
  return { json, parties };
}

export async function construireSnapshot(secours: SecoursEcran = {}): Promise<string> {
  return (await construireSnapshotEtParties(secours)).json;
}
