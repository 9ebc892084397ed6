/**
 * Test and benchmark support: colleagues saving at the same time through the real host's server
 * while the owner's real two-second cycle pulls and applies their changes into the local database
 * (IndexedDB emulated in Node). Tells which accepted change arrived, when, and how many times.
 */
import "fake-indexeddb/auto";
import type { Compte } from "../../access/compte.ts";
import { deriverSecretHex } from "../../access/derivation.ts";
import { nouvelUuid, selAleatoireHex } from "../../commun/aleatoire.ts";
import { appliquerCalculs, MODULES } from "../../config/index.ts";
import { db, lireTombstones, verifierChaineJournal } from "../../data/index.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { SynchroProprietaire } from "./cycleSynchro.ts";
import { conflitsEnAttente } from "./fileConflits.ts";
import { construireSnapshot } from "./snapshot.ts";
import { HoteReel, portLibre } from "./test-utils.ts";

export interface OptionsCharge {
  collaborateurs: number;
  /** Saving stops after this time or this many saves per colleague, whichever comes first. */
  dureeMs: number;
  enregistrementsMax: number;
  /** Pause between two saves of one colleague. */
  pauseMs: number;
  /** How long the owner's cycle may take to bring in the last changes. */
  attenteFinMs: number;
  /** Changes what the owner's cycle receives from each pull (to show that the check sees a fault). */
  alterer?: (tirage: ResultatTirage) => ResultatTirage;
}

/** One change the server accepted. */
export interface ChangementAccepte {
  utilisateur: string;
  type: "upsert" | "delete";
  table: string;
  id: string;
  /** The version the server gave (upserts). */
  version: number;
  envoyeA: number;
  arriveA?: number;
}

export interface BilanCharge {
  acceptes: ChangementAccepte[];
  refus: string[];
  /** Accepted changes missing from the owner's database, or found there more than once. */
  manquants: ChangementAccepte[];
  enDouble: string[];
  /** Records or deletions in the owner's database that no accepted change explains. */
  inexpliques: string[];
  conflits: number;
  journalIntact: boolean;
  dureeEnregistrementMs: number;
  delaisMs: number[];
}

const PIN = "482915";
const MOT_DE_PASSE = "phrase-essai";

interface Collegue {
  identifiant: string;
  role: string;
  jeton: string;
  fiches: Map<string, { table: string; version: number }>;
}

const derivees = new Map<string, Promise<string>>();

/** The digest as the device makes it, once per secret and salt: each one costs 600,000 iterations. */
function deriver(secret: string, sel: string): Promise<string> {
  const cle = `${secret}|${sel}`;
  if (!derivees.has(cle)) derivees.set(cle, deriverSecretHex(secret, sel));
  return derivees.get(cle) as Promise<string>;
}

function attendre(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** A record shaped like one of the catalogue's samples of that module. */
function ficheDuCatalogue(moduleIndex: number, n: number): { table: string; record: Record<string, unknown> } {
  const module = MODULES[moduleIndex % MODULES.length];
  const exemple = module.exemples[n % module.exemples.length];
  return { table: module.table, record: { ...appliquerCalculs(module, exemple), id: nouvelUuid() } };
}

async function postJson(base: string, chemin: string, corps: unknown, jeton = ""): Promise<{ statut: number; json: Record<string, unknown> }> {
  const reponse = await fetch(`${base}${chemin}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}) },
    body: JSON.stringify(corps),
    signal: AbortSignal.timeout(10000),
  });
  return { statut: reponse.status, json: (await reponse.json()) as Record<string, unknown> };
}

/** Accounts the owner created, with PIN and password digests made as on the device. */
async function creerComptes(nombre: number): Promise<{ identifiant: string; role: string; sel: string }[]> {
  const comptes: { identifiant: string; role: string; sel: string }[] = [];
  for (let i = 0; i < nombre; i++) {
    const sel = selAleatoireHex(16);
    const compte: Compte = {
      id: nouvelUuid(),
      identifiant: `juriste${i + 1}`,
      nom_affiche: `juriste${i + 1}`,
      nom_complet: `Juriste ${i + 1}`,
      role: i === 0 ? "gestionnaire" : "operateur",
      sel_hex: sel,
      pin_hash_hex: await deriver(PIN, sel),
      mot_de_passe_hash_hex: await deriver(MOT_DE_PASSE, sel),
      actif: true,
      premier_acces: false,
      cree_le: new Date().toISOString(),
    };
    await db.comptes.put({ ...compte } as unknown as Record<string, unknown> & { id: string });
    comptes.push({ identifiant: compte.identifiant, role: String(compte.role), sel });
  }
  return comptes;
}

/** Sign-in as the collaborator client does it: salt, then digests of what was typed. */
async function connecter(base: string, identifiant: string, role: string): Promise<Collegue> {
  const sel = (await (await fetch(`${base}/salt?identifiant=${encodeURIComponent(identifiant)}`, { signal: AbortSignal.timeout(10000) })).json()) as { sel_hex: string };
  const { json } = await postJson(base, "/login", {
    identifiant,
    pin_hash_hex: await deriver(PIN, sel.sel_hex),
    mot_de_passe_hash_hex: await deriver(MOT_DE_PASSE, sel.sel_hex),
    device_label: "Navigateur collaborateur",
  });
  if (json.ok !== true || typeof json.token !== "string") throw new Error(`connexion de ${identifiant} refusée : ${String(json.erreur)}`);
  return { identifiant, role, jeton: json.token, fiches: new Map() };
}

/**
 * One colleague's saves: mostly new records, then edits of his own records from the version the
 * server gave, and deletions when his role allows them; after each accepted save the registers
 * are read again, as the client does.
 */
async function enregistrer(base: string, collegue: Collegue, index: number, options: OptionsCharge, fin: number, bilan: BilanCharge): Promise<void> {
  let etiquette = "";
  for (let n = 0; n < options.enregistrementsMax && Date.now() < fin; n++) {
    const propres = [...collegue.fiches.entries()];
    const choix = n % 10;
    let mutation: Record<string, unknown>;
    let attendu: Omit<ChangementAccepte, "version" | "envoyeA">;
    if (choix === 9 && collegue.role === "gestionnaire" && propres.length > 1) {
      const [id, { table }] = propres[0];
      mutation = { op_uuid: nouvelUuid(), type: "delete", table, id, cree_le: new Date().toISOString(), force: false };
      attendu = { utilisateur: collegue.identifiant, type: "delete", table, id };
    } else if (choix >= 6 && propres.length > 0) {
      const [id, { table, version }] = propres[n % propres.length];
      const { record } = ficheDuCatalogue(index + n, n);
      mutation = { op_uuid: nouvelUuid(), type: "upsert", table, record: { ...record, id, observations: `Suivi ${n}` }, base_version: version, cree_le: new Date().toISOString(), force: false };
      attendu = { utilisateur: collegue.identifiant, type: "upsert", table, id };
    } else {
      const { table, record } = ficheDuCatalogue(index + n, n);
      mutation = { op_uuid: nouvelUuid(), type: "upsert", table, record, cree_le: new Date().toISOString(), force: false };
      attendu = { utilisateur: collegue.identifiant, type: "upsert", table, id: String(record.id) };
    }
    const envoyeA = Date.now();
    const { statut, json } = await postJson(base, "/mutate", mutation, collegue.jeton);
    if (statut !== 200 || json.ok !== true || json.idempotent === true) {
      bilan.refus.push(`${collegue.identifiant}: ${statut} ${String(json.erreur ?? "")}`);
    } else if (attendu.type === "delete") {
      collegue.fiches.delete(attendu.id);
      bilan.acceptes.push({ ...attendu, version: 0, envoyeA });
    } else {
      const version = Number((json.record as Record<string, unknown>).version_enregistrement);
      collegue.fiches.set(attendu.id, { table: attendu.table, version });
      bilan.acceptes.push({ ...attendu, version, envoyeA });
    }
    const lecture = await fetch(`${base}/snapshot`, {
      headers: { Authorization: `Bearer ${collegue.jeton}`, Accept: "application/json", ...(etiquette ? { "If-None-Match": etiquette } : {}) },
      signal: AbortSignal.timeout(10000),
    });
    await lecture.arrayBuffer();
    etiquette = lecture.headers.get("etag") ?? "";
    await attendre(options.pauseMs);
  }
}

/** Marks the accepted changes now visible in the owner's database with the time they got there. */
async function noterArrivees(acceptes: ChangementAccepte[]): Promise<void> {
  const maintenant = Date.now();
  const tombstones = await lireTombstones();
  // Deletions first: a record created then deleted before the owner saw it arrives with its deletion.
  const ordre = [...acceptes.filter((c) => c.type === "delete"), ...acceptes.filter((c) => c.type === "upsert")];
  for (const c of ordre) {
    if (c.arriveA !== undefined) continue;
    const stockee = await db.tableModule(c.table).get(c.id);
    const arrive =
      c.type === "upsert"
        ? stockee !== undefined && Number(stockee.version_enregistrement) >= c.version
        : stockee === undefined && tombstones.some((t) => t.table === c.table && String(t.id) === c.id && t.deleted_by === c.utilisateur);
    const supprimeEnsuite = c.type === "upsert" && acceptes.some((d) => d.type === "delete" && d.id === c.id && d.arriveA !== undefined);
    if (arrive || supprimeEnsuite) c.arriveA = maintenant;
  }
}

/** The exactly-once check: each accepted change is in the journal once, the final records match. */
async function verifier(bilan: BilanCharge): Promise<void> {
  const journal = await db.journal.toArray();
  const collegues = new Set(bilan.acceptes.map((c) => c.utilisateur));
  const parCle = new Map<string, number>();
  for (const e of journal) {
    if (!collegues.has(e.utilisateur)) continue;
    const cle = e.action === "SUPPRESSION_GROUPEE" ? `${e.utilisateur}|suppression|${e.cible}` : `${e.utilisateur}|${e.cible}|${e.details}`;
    parCle.set(cle, (parCle.get(cle) ?? 0) + 1);
  }
  const attendues = new Map<string, number>();
  for (const c of bilan.acceptes) {
    const cle = c.type === "delete" ? `${c.utilisateur}|suppression|${c.table}` : `${c.utilisateur}|${c.table}:${c.id}|version=${c.version}`;
    attendues.set(cle, (attendues.get(cle) ?? 0) + 1);
  }
  for (const [cle, nombre] of parCle) {
    const attendu = attendues.get(cle) ?? 0;
    if (nombre > attendu) bilan.enDouble.push(`${cle} ×${nombre} (attendu ${attendu})`);
  }
  for (const c of bilan.acceptes) {
    const cle = c.type === "delete" ? `${c.utilisateur}|suppression|${c.table}` : `${c.utilisateur}|${c.table}:${c.id}|version=${c.version}`;
    if ((parCle.get(cle) ?? 0) < (attendues.get(cle) ?? 0) || c.arriveA === undefined) bilan.manquants.push(c);
  }
  // The last accepted state of each record is the stored one.
  const dernier = new Map<string, ChangementAccepte>();
  for (const c of bilan.acceptes) dernier.set(`${c.table}:${c.id}`, c);
  for (const c of dernier.values()) {
    const stockee = await db.tableModule(c.table).get(c.id);
    const juste = c.type === "delete" ? stockee === undefined : Number(stockee?.version_enregistrement) === c.version;
    if (!juste && !bilan.manquants.includes(c)) bilan.manquants.push(c);
  }
  for (const module of MODULES) {
    for (const fiche of await db.tableModule(module.table).toArray()) {
      if (!dernier.has(`${module.table}:${fiche.id}`)) bilan.inexpliques.push(`${module.table}:${fiche.id}`);
    }
  }
  bilan.conflits = conflitsEnAttente().length;
  bilan.journalIntact = (await verifierChaineJournal()).intact;
}

/**
 * Starts the real host with the owner's database (which the caller has emptied), signs the
 * colleagues in, lets them save while the owner's cycle runs, waits for the last changes and
 * checks that each accepted change arrived exactly once.
 */
export async function chargeEquipe(options: OptionsCharge): Promise<BilanCharge> {
  const bilan: BilanCharge = { acceptes: [], refus: [], manquants: [], enDouble: [], inexpliques: [], conflits: 0, journalIntact: false, dureeEnregistrementMs: 0, delaisMs: [] };
  const hote = new HoteReel();
  const reel = hote.synchro();
  const alterer = options.alterer ?? ((t: ResultatTirage) => t);
  const hoteSynchro = { tirer: async () => alterer(await reel.tirer()), publier: reel.publier };
  const synchro = new SynchroProprietaire(hoteSynchro, { apresApplication: () => void noterArrivees(bilan.acceptes) });
  try {
    const comptes = await creerComptes(options.collaborateurs);
    const port = await portLibre();
    await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: await construireSnapshot() });
    const base = `http://127.0.0.1:${port}/api/wifi`;
    const collegues = await Promise.all(comptes.map((c) => connecter(base, c.identifiant, c.role)));
    synchro.armer();
    const debut = Date.now();
    const fin = debut + options.dureeMs;
    await Promise.all(collegues.map((c, i) => enregistrer(base, c, i, options, fin, bilan)));
    bilan.dureeEnregistrementMs = Date.now() - debut;
    const limite = Date.now() + options.attenteFinMs;
    while (Date.now() < limite) {
      await attendre(250);
      await noterArrivees(bilan.acceptes);
      if (bilan.acceptes.every((c) => c.arriveA !== undefined)) break;
    }
    synchro.desarmer();
    // A cycle may still be running: the last one is awaited through a pull without publish.
    await synchro.tirerSansPublier();
    await noterArrivees(bilan.acceptes);
    bilan.delaisMs = bilan.acceptes.flatMap((c) => (c.arriveA !== undefined ? [c.arriveA - c.envoyeA] : []));
    await verifier(bilan);
    return bilan;
  } finally {
    synchro.desarmer();
    hote.fermer();
  }
}
