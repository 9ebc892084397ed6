/**
 * The sync package: a JSON file that carries the records and deletions of one installation to
 * another without the network. Import never loses work, and versions decide, never the clocks of
 * two devices: a record deleted here made without knowledge of the deletion, and a deletion from
 * the file that meets a record changed here without knowledge of it, become conflicts for the
 * user to settle; until then the deletion (or the record) stands.
 */
import { APPLICATION, MODULES, TABLES_MODULES } from "../../config/index.ts";
import { appliquerTombstones, db, lireTombstones, type FicheModule, type Tombstone } from "../../data/index.ts";
import { enListeTombstones } from "../../data/tombstones.ts";
import { enregistrerFichier, octetsEnBase64, type DemandeFichier, type ResultatFichier } from "../../native/index.ts";
import { lireConflitsGardes, signalerConflitsWifi } from "./conflitsGardes.ts";
import { ajouterConflits, conflitsEnAttente, type ConflitSync } from "./fileConflits.ts";
import { fichesPartagees } from "./snapshot.ts";
import { conflitSuppression, suppressionApplicable, versionSuppression } from "./suppressionEnConflit.ts";

export const MESSAGE_PAQUET_INVALIDE = "Fichier de synchronisation invalide.";

export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, FicheModule[]>;
  tombstones: Tombstone[];
}

export function nomFichierPaquet(maintenant: Date): string {
  return `sync-${APPLICATION.prefixeHwid.toLowerCase()}-${maintenant.getTime()}.json`;
}

export async function construirePaquet(maintenant: Date = new Date()): Promise<PaquetSync> {
  return {
    version_format: 1,
    appareil_emetteur: `${APPLICATION.prefixeHwid}-${APPLICATION.identifiantPaquet}`,
    genere_le: maintenant.toISOString(),
    tables: await fichesPartagees(),
    tombstones: await lireTombstones(),
  };
}

export async function exporterPaquet(
  maintenant: Date = new Date(),
  enregistrer: (demande: DemandeFichier) => Promise<ResultatFichier> = enregistrerFichier,
): Promise<string> {
  const paquet = await construirePaquet(maintenant);
  const octets = new TextEncoder().encode(JSON.stringify(paquet, null, 2));
  const resultat = await enregistrer({
    nomFichier: nomFichierPaquet(maintenant),
    typeMime: "application/json",
    contenuBase64: octetsEnBase64(octets),
    ouvrirApres: false,
  });
  return resultat.ok ? `Paquet de synchronisation exporté (incluant ${paquet.tombstones.length} suppression(s)). ${resultat.message}` : resultat.message;
}

function version(fiche: Record<string, unknown>): number {
  const v = Number(fiche.version_enregistrement);
  return Number.isFinite(v) ? v : 0;
}

/** The record as text without what every write changes, to tell a real difference. */
function contenu(fiche: Record<string, unknown>): string {
  return JSON.stringify({ ...fiche, modifie_le: "", op_uuid: "" });
}

function cle(table: string, id: unknown): string {
  return `${table}|${String(id)}`;
}

export interface BilanImport {
  ajoutes: number;
  remplaces: number;
  supprimes: number;
  conflits: ConflitSync[];
}

export function messageImport(bilan: BilanImport): string {
  return `Synchronisation : ${bilan.ajoutes} ajouté(s), ${bilan.remplaces} mis à jour, ${bilan.supprimes} supprimé(s), ${bilan.conflits.length} conflit(s) à arbitrer.`;
}

/**
 * Sorts the file's deletions: those that may remove the record held here, and those that meet a
 * record changed here without knowledge of them, or one already waiting for a choice (nothing a
 * conflict holds is removed before the user settles it): these become conflicts.
 */
async function trierSuppressions(tombstones: readonly Tombstone[]): Promise<{ applicables: Tombstone[]; conflits: ConflitSync[] }> {
  const enConflit = [...(await lireConflitsGardes()), ...conflitsEnAttente()];
  const applicables: Tombstone[] = [];
  const conflits: ConflitSync[] = [];
  for (const t of tombstones) {
    const id = String(t.id);
    const locale = MODULES.some((m) => m.table === t.table) ? await db.tableModule(t.table).get(id) : undefined;
    const attendChoix = enConflit.some((c) => c.table === t.table && c.id === id);
    if (locale === undefined || (!attendChoix && suppressionApplicable(t.version_enregistrement, locale))) {
      applicables.push(t);
    } else {
      const suppression = versionSuppression(id, String(t.deleted_by ?? ""), String(t.deleted_at ?? ""), t.version_enregistrement);
      conflits.push(conflitSuppression(t.table, id, locale, suppression, "paquet"));
    }
  }
  return { applicables, conflits };
}

/** Compares and stores one table's incoming records; gives what it did. */
async function importerTable(table: string, entrantes: unknown[], bilan: BilanImport): Promise<void> {
  const tableFiches = db.tableModule(table);
  await db.transaction("rw", [tableFiches, db.meta], async () => {
    const locales = new Map((await tableFiches.toArray()).map((f) => [String(f.id), f]));
    const tombstones = await lireTombstones();
    const suppressions = new Map(tombstones.map((t) => [cle(t.table, t.id), t]));
    const ajouts: FicheModule[] = [];
    const remplacements: FicheModule[] = [];
    for (const brute of entrantes) {
      if (typeof brute !== "object" || brute === null || Array.isArray(brute)) continue;
      const entrante = brute as FicheModule;
      const id = String(entrante.id ?? "");
      if (id === "") continue;
      const locale = locales.get(id);
      if (locale === undefined) {
        const suppression = suppressions.get(cle(table, id));
        if (suppression) {
          // Deleted here. Two devices' clocks say nothing about which came first: the version
          // does. A version the deletion knew stays deleted; any other one was made without
          // knowledge of the deletion (or the deletion did not say which it removed): the user
          // chooses, and the deletion stands until then.
          const versionSupprimee = Number(suppression.version_enregistrement);
          if (Number.isInteger(versionSupprimee) && version(entrante) <= versionSupprimee) continue;
          bilan.conflits.push({ table, id, local: null, distant: entrante, source: "paquet" });
          continue;
        }
        ajouts.push(entrante);
      } else if (version(entrante) > version(locale)) {
        remplacements.push(entrante);
      } else if (version(entrante) === version(locale) && contenu(entrante) !== contenu(locale)) {
        bilan.conflits.push({ table, id, local: locale, distant: entrante, source: "paquet" });
      }
    }
    if (ajouts.length > 0) await tableFiches.bulkPut(ajouts);
    if (remplacements.length > 0) await tableFiches.bulkPut(remplacements);
    bilan.ajoutes += ajouts.length;
    bilan.remplaces += remplacements.length;
  });
}

/** Reads a package's text and merges it into the local database; gives the message to show. */
export async function importerPaquet(texte: string, utilisateur: string): Promise<{ message: string; bilan: BilanImport | null }> {
  let paquet: Record<string, unknown>;
  try {
    const lu: unknown = JSON.parse(texte);
    if (typeof lu !== "object" || lu === null || Array.isArray(lu)) throw new Error("pas un objet");
    paquet = lu as Record<string, unknown>;
  } catch {
    return { message: MESSAGE_PAQUET_INVALIDE, bilan: null };
  }
  const bilan: BilanImport = { ajoutes: 0, remplaces: 0, supprimes: 0, conflits: [] };
  const tombstones = enListeTombstones(paquet.tombstones);
  if (tombstones.length > 0) {
    // Sorted and applied in one transaction: no change of a record slips in between.
    const tablesTouchees = [...TABLES_MODULES.map((t) => db.tableModule(t)), db.meta, db.journal];
    await db.transaction("rw", tablesTouchees, async () => {
      const { applicables, conflits } = await trierSuppressions(tombstones);
      bilan.supprimes = await appliquerTombstones(applicables, utilisateur || "proprietaire");
      bilan.conflits.push(...conflits);
    });
  }
  const tables = typeof paquet.tables === "object" && paquet.tables !== null ? (paquet.tables as Record<string, unknown>) : {};
  for (const module of MODULES) {
    const entrantes = tables[module.table];
    if (Array.isArray(entrantes)) await importerTable(module.table, entrantes, bilan);
  }
  // A conflict of a record already kept (a colleague's change waiting for a choice) is kept with
  // it: the kept entry must hold every version until the user settles it. Others live on in the file.
  const gardes = await lireConflitsGardes();
  const dejaGardee = (c: ConflitSync) => gardes.some((g) => g.table === c.table && g.id === c.id);
  await signalerConflitsWifi(bilan.conflits.filter(dejaGardee));
  ajouterConflits(bilan.conflits.filter((c) => !dejaGardee(c)));
  return { message: messageImport(bilan), bilan };
}
