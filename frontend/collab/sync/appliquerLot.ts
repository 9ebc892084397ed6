/**
 * Applies a pulled batch to the owner's database through the record operations, in order.
 * Versions are compared first: a change that does not follow the owner's stored version, or
 * that touches a record the owner has deleted since, becomes a conflict instead of a write.
 * A change that fails stops the batch: it and everything after it stay stored for the next cycle.
 */
import type { Compte } from "../../access/compte.ts";
import { estTableModule, texteDe } from "../../config/index.ts";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, type FicheModule } from "../../data/index.ts";
import { CLE_INVITATIONS, listeInvitations } from "../equipe/invitations.ts";
import { comptesAvecIdentifiantsTires, invitationsFusionnees } from "./fusionEquipe.ts";
import { garderConflits, lireConflitsGardes } from "./conflitsGardes.ts";
import { conflitsEnAttente, type ConflitSync } from "./fileConflits.ts";
import { ecrireLotEnAttente, type LotTire } from "./lotTire.ts";

/** The user named in the journal when a change carries no colleague's identifiant. */
export const UTILISATEUR_COLLAB_PAR_DEFAUT = "collab_wifi";

export interface BilanApplication {
  fichesChangees: boolean;
  comptesChanges: boolean;
  invitationsChangees: boolean;
  conflits: ConflitSync[];
  /** True when part of the batch could not be applied and waits in storage. */
  resteEnAttente: boolean;
}

function versionDe(fiche: Record<string, unknown> | undefined): number {
  const version = Number(fiche?.version_enregistrement);
  return Number.isFinite(version) && version > 0 ? Math.floor(version) : 0;
}

function objet(valeur: unknown): Record<string, unknown> | null {
  return typeof valeur === "object" && valeur !== null && !Array.isArray(valeur) ? (valeur as Record<string, unknown>) : null;
}

type Effet = "ecrit" | "ignore" | "conflit";

async function appliquerUpsert(
  table: string,
  record: Record<string, unknown>,
  utilisateur: string,
  dejaEnConflit: (table: string, id: string) => boolean,
  conflits: ConflitSync[],
): Promise<Effet> {
  const id = texteDe(record.id);
  if (id === "") return "ignore";
  const stockee = (await db.tableModule(table).get(id)) as FicheModule | undefined;
  if (stockee !== undefined && texteDe(record.op_uuid) !== "" && stockee.op_uuid === record.op_uuid) return "ignore";
  const enConflit = (local: FicheModule | null): Effet => {
    conflits.push({ table, id, local, distant: { ...record }, source: "wifi", utilisateur });
    return "conflit";
  };
  // A later change of a record already waiting for a choice joins that choice.
  if (dejaEnConflit(table, id)) return enConflit(stockee ?? null);
  if (stockee === undefined) {
    const supprimee = (await lireTombstones()).some((t) => t.table === table && String(t.id) === id);
    if (supprimee) return enConflit(null);
  } else if (versionDe(record) !== versionDe(stockee) + 1) {
    return enConflit(stockee);
  }
  await enregistrerFiche(table, record, utilisateur, false);
  return "ecrit";
}

async function appliquerMutation(mutation: unknown, dejaEnConflit: (table: string, id: string) => boolean, conflits: ConflitSync[]): Promise<Effet> {
  const m = objet(mutation);
  if (!m) return "ignore";
  const table = texteDe(m.table);
  if (!estTableModule(table)) return "ignore";
  const utilisateur = texteDe(m.utilisateur) || UTILISATEUR_COLLAB_PAR_DEFAUT;
  if (m.type === "upsert") {
    const record = objet(m.record);
    return record ? appliquerUpsert(table, record, utilisateur, dejaEnConflit, conflits) : "ignore";
  }
  if (m.type === "delete") {
    const id = texteDe(m.id);
    if (id === "") return "ignore";
    await supprimerFiches(table, [id], utilisateur);
    return "ecrit";
  }
  return "ignore";
}

async function appliquerComptes(tires: unknown): Promise<boolean> {
  if (!Array.isArray(tires) || tires.length === 0) return false;
  return db.transaction("rw", db.comptes, async () => {
    const locaux = (await db.comptes.toArray()) as unknown as Compte[];
    const modifies = comptesAvecIdentifiantsTires(locaux, tires);
    if (modifies.length > 0) await db.comptes.bulkPut(modifies.map((c) => ({ ...c })));
    return modifies.length > 0;
  });
}

async function appliquerInvitations(tirees: unknown): Promise<boolean> {
  if (!Array.isArray(tirees)) return false;
  return db.transaction("rw", db.meta, async () => {
    const locales = listeInvitations((await db.meta.get(CLE_INVITATIONS))?.valeur);
    const fusion = invitationsFusionnees(locales, tirees);
    if (JSON.stringify(fusion) === JSON.stringify(locales)) return false;
    await db.meta.put({ cle: CLE_INVITATIONS, valeur: fusion });
    return true;
  });
}

/** Applies the batch and stores what is left of it (nothing when all went through). */
export async function appliquerLot(lot: LotTire): Promise<BilanApplication> {
  const bilan: BilanApplication = { fichesChangees: false, comptesChanges: false, invitationsChangees: false, conflits: [], resteEnAttente: false };
  let reste: LotTire = { ...lot, mutations: [...lot.mutations] };
  await ecrireLotEnAttente(reste);
  try {
    // Conflicts put off earlier are kept in storage: a later change of those records joins them.
    const gardes = await lireConflitsGardes();
    const dejaEnConflit = (table: string, id: string) =>
      [...gardes, ...conflitsEnAttente(), ...bilan.conflits].some((c) => c.source === "wifi" && c.table === table && c.id === id);
    while (reste.mutations.length > 0) {
      const effet = await appliquerMutation(reste.mutations[0], dejaEnConflit, bilan.conflits);
      if (effet === "ecrit") bilan.fichesChangees = true;
      // The change leaves the batch only once its conflict is stored.
      if (effet === "conflit") await garderConflits(bilan.conflits.slice(-1));
      reste = { ...reste, mutations: reste.mutations.slice(1) };
      await ecrireLotEnAttente(reste);
    }
    bilan.comptesChanges = await appliquerComptes(reste.comptes_maj);
    reste = { ...reste, comptes_maj: null };
    await ecrireLotEnAttente(reste);
    bilan.invitationsChangees = await appliquerInvitations(reste.invitations_maj);
    await ecrireLotEnAttente(null);
  } catch {
    bilan.resteEnAttente = true;
  }
  return bilan;
}
