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

export async function construireSnapshot(secours: SecoursEcran = {}): Promise<string> {
  const tables = await fichesPartagees();
  const comptes = (await db.comptes.toArray()) as unknown as Compte[];
  const ligneInvitations = await db.meta.get(CLE_INVITATIONS);
  const invitations = Array.isArray(ligneInvitations?.valeur) ? listeInvitations(ligneInvitations.valeur) : [...(secours.invitations ?? [])];
  const tombstones = await lireTombstones();
  const ligneStructure = await db.parametres.get("structure");
  const structure = fusionnerStructure(ligneStructure ? ligneStructure.valeur : secours.structure);
  return JSON.stringify({
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    structure,
    comptes,
    invitations: invitations.map(avecExpirationMs),
    tables,
    tombstones,
  });
}
