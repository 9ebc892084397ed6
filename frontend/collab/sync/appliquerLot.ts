/**
 * Applies a pulled batch to the owner's database through the record operations, in order.
 * Versions are compared first: a change that does not follow the owner's stored version, or
 * that touches a record the owner has deleted since, becomes a conflict instead of a write; so
 * does a deletion that names a version older than the stored one (the record changed here since
 * the colleague saw it) or that meets a record already waiting for a choice.
 * Each change is applied in one transaction with the note of its operation id, so a batch offered
 * again (the host keeps it until the owner confirms it) writes and journals nothing twice.
 * A change that fails stops the batch; the host offers it again (an older host that hands each
 * change out once: it and everything after it stay stored for the next cycle).
 */
import type { Compte } from "../../access/compte.ts";
import { estTableModule, texteDe } from "../../config/index.ts";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, type FicheModule } from "../../data/index.ts";
import { CLE_INVITATIONS, listeInvitations } from "../equipe/invitations.ts";
import { comptesAvecIdentifiantsTires, invitationsFusionnees } from "./fusionEquipe.ts";
import { garderConflits, lireConflitsGardes } from "./conflitsGardes.ts";
import { conflitsEnAttente, type ConflitSync } from "./fileConflits.ts";
import { ecrireLotEnAttente, type LotTire } from "./lotTire.ts";
import { dejaAppliquee, noterAppliquee } from "./operationsAppliquees.ts";
import { conflitSuppression, suppressionApplicable, versionSuppression } from "./suppressionEnConflit.ts";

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
    const distant = { ...record };
    const le = typeof record.modifie_le === "string" && record.modifie_le !== "" ? record.modifie_le : new Date().toISOString();
    conflits.push({ table, id, local, distant, source: "wifi", utilisateur, versions: [{ fiche: distant, origine: "distant", auteur: utilisateur, le }] });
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

/**
 * A colleague's deletion. Without the version it saw (an older browser), it applies as it always
 * did; the host has already refused one based on a version older than its published copy, but the
 * owner may have changed the record since that copy was published.
 */
async function appliquerSuppression(
  table: string,
  mutation: Record<string, unknown>,
  utilisateur: string,
  dejaEnConflit: (table: string, id: string) => boolean,
  conflits: ConflitSync[],
): Promise<Effet> {
  const id = texteDe(mutation.id);
  if (id === "") return "ignore";
  const stockee = (await db.tableModule(table).get(id)) as FicheModule | undefined;
  const versionVue = mutation.base_version;
  const aVerifier = versionVue !== undefined && versionVue !== null;
  // A record waiting for a choice keeps everything it holds: the deletion joins the choice.
  if (dejaEnConflit(table, id) || (stockee !== undefined && aVerifier && !suppressionApplicable(versionVue, stockee))) {
    const le = texteDe(mutation.cree_le) || new Date().toISOString();
    conflits.push(conflitSuppression(table, id, stockee ?? null, versionSuppression(id, utilisateur, le, versionVue), "wifi"));
    return "conflit";
  }
  await supprimerFiches(table, [id], utilisateur);
  return "ecrit";
}

async function appliquerMutation(mutation: unknown, dejaEnConflit: (table: string, id: string) => boolean, conflits: ConflitSync[]): Promise<Effet> {
  const m = objet(mutation);
  if (!m) return "ignore";
  const table = texteDe(m.table);
  if (!estTableModule(table)) return "ignore";
  const utilisateur = texteDe(m.utilisateur) || UTILISATEUR_COLLAB_PAR_DEFAUT;
  const opUuid = texteDe(m.op_uuid);
  return db.transaction("rw", [db.tableModule(table), db.journal, db.meta], async (): Promise<Effet> => {
    if (opUuid !== "" && (await dejaAppliquee(opUuid))) return "ignore";
    let effet: Effet = "ignore";
    if (m.type === "upsert") {
      const record = objet(m.record);
      if (record) effet = await appliquerUpsert(table, record, utilisateur, dejaEnConflit, conflits);
    } else if (m.type === "delete") {
      effet = await appliquerSuppression(table, m, utilisateur, dejaEnConflit, conflits);
    }
    // The change leaves the batch only with its conflict stored, in the same transaction; the
    // window gets the kept entry, with every version the record's conflict holds.
    if (effet === "conflit") conflits.splice(-1, 1, ...(await garderConflits(conflits.slice(-1))));
    if (opUuid !== "") await noterAppliquee(opUuid);
    return effet;
  });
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

/**
 * Applies the batch. `garderReste`: for a host that hands each change out only once, what is left
 * after a failure is stored for the next cycle (a host that keeps the batch until it is confirmed
 * offers it again instead).
 */
export async function appliquerLot(lot: LotTire, garderReste = true): Promise<BilanApplication> {
  const bilan: BilanApplication = { fichesChangees: false, comptesChanges: false, invitationsChangees: false, conflits: [], resteEnAttente: false };
  let reste: LotTire = { ...lot, mutations: [...lot.mutations] };
  const noterReste = async (lotRestant: LotTire | null) => {
    if (garderReste) await ecrireLotEnAttente(lotRestant);
  };
  try {
    await noterReste(reste);
    // Conflicts put off earlier are kept in storage: a later change of those records joins them.
    const gardes = await lireConflitsGardes();
    const dejaEnConflit = (table: string, id: string) =>
      [...gardes, ...conflitsEnAttente(), ...bilan.conflits].some((c) => c.source === "wifi" && c.table === table && c.id === id);
    while (reste.mutations.length > 0) {
      const effet = await appliquerMutation(reste.mutations[0], dejaEnConflit, bilan.conflits);
      if (effet === "ecrit") bilan.fichesChangees = true;
      reste = { ...reste, mutations: reste.mutations.slice(1) };
      await noterReste(reste);
    }
    bilan.comptesChanges = await appliquerComptes(reste.comptes_maj);
    reste = { ...reste, comptes_maj: null };
    await noterReste(reste);
    bilan.invitationsChangees = await appliquerInvitations(reste.invitations_maj);
    await noterReste(null);
  } catch {
    bilan.resteEnAttente = true;
  }
  return bilan;
}
