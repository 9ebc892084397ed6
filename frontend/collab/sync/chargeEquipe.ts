/**
 * Test and benchmark support: colleagues saving at the same time through the collaborator client
 * and the real host's server while the owner's real two-second cycle pulls and applies their
 * changes into the local database (IndexedDB emulated in Node). Tells which accepted change
 * arrived, when, and how many times. With `coupures`, the owner's side is killed (the host with
 * SIGKILL, the owner's cycle abandoned) that many times, during a pull, during the IndexedDB write
 * of a batch and at random moments, and started again on the same folder and port.
 */
import "fake-indexeddb/auto";
import type { Compte } from "../../access/compte.ts";
import { deriverSecretHex } from "../../access/derivation.ts";
import { nouvelUuid, selAleatoireHex } from "../../commun/aleatoire.ts";
import { appliquerCalculs, MODULES } from "../../config/index.ts";
import { db, lireTombstones, verifierChaineJournal } from "../../data/index.ts";
import type { DemandeMutation } from "../../data/mutations.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { creerApiCollaborateur } from "../client/apiCollaborateur.ts";
import { creerClientCollaborateur, type ClientCollaborateurPilote } from "../client/clientCollaborateur.ts";
import type { Stockage } from "../client/fileHorsLigne.ts";
import { lireConflitsGardes } from "./conflitsGardes.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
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
  /** How many times the owner's side is killed and started again (0: never). */
  coupures?: number;
}

export type MomentCoupure = "tirage" | "ecriture" | "hasard";

/** One change the server accepted. */
export interface ChangementAccepte {
  opUuid: string;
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
  /** Conflicts waiting in the window at the end, and those kept in storage. */
  conflits: number;
  conflitsGardes: number;
  /** Conflicts shown in the window that storage no longer holds. */
  conflitsPerdus: number;
  journalIntact: boolean;
  dureeEnregistrementMs: number;
  delaisMs: number[];
  /** The kills of the owner's side, in order. */
  coupures: MomentCoupure[];
  /** Saves a colleague's own version conflict held back (a later edit made from a version its queue had not sent yet). */
  conflitsCollegues: number;
}

const PIN = "482915";
const MOT_DE_PASSE = "phrase-essai";

interface Collegue {
  identifiant: string;
  role: string;
  client: ClientCollaborateurPilote;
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

/** Storage kept in memory: each colleague is a browser of his own. */
function stockageMemoire(): Stockage {
  const valeurs = new Map<string, string>();
  return {
    getItem: (cle) => valeurs.get(cle) ?? null,
    setItem: (cle, valeur) => void valeurs.set(cle, valeur),
    removeItem: (cle) => void valeurs.delete(cle),
  };
}

/**
 * The collaborator's requests, noting every change the owner device said it accepted (also when
 * it says so to a resend whose first answer was lost), by operation id, in the order of the answers.
 */
function apiObservee(base: string, identifiant: string, acceptes: Map<string, ChangementAccepte>) {
  const api = creerApiCollaborateur({ base, delaiMs: 5000 });
  const premiersEnvois = new Map<string, number>();
  return {
    ...api,
    async mutation(...args: Parameters<typeof api.mutation>) {
      const [, m] = args;
      if (!premiersEnvois.has(m.op_uuid)) premiersEnvois.set(m.op_uuid, Date.now());
      const reponse = await api.mutation(...args);
      if (reponse.ok && !acceptes.has(m.op_uuid)) {
        const record = reponse.record as Record<string, unknown> | undefined;
        acceptes.set(m.op_uuid, {
          opUuid: m.op_uuid,
          utilisateur: identifiant,
          type: m.type === "delete" ? "delete" : "upsert",
          table: m.table,
          id: String(m.type === "delete" ? m.id : m.record?.id),
          // Unknown when only a resend was answered: taken from the owner's pulls afterwards.
          version: m.type === "delete" ? 0 : Number(record?.version_enregistrement ?? Number.NaN),
          envoyeA: premiersEnvois.get(m.op_uuid) ?? Date.now(),
        });
      }
      return reponse;
    },
  };
}

/** A colleague's browser: the collaborator client signed in with his salt and digests. */
async function connecter(base: string, identifiant: string, role: string, acceptes: Map<string, ChangementAccepte>): Promise<Collegue> {
  const info = { app_nom: "", app_version: "", structure_nom: "", revision: 0, code_invitation: "" };
  const client = creerClientCollaborateur(info, {
    api: apiObservee(base, identifiant, acceptes),
    stockageLocal: stockageMemoire(),
    stockageSession: stockageMemoire(),
    document: null,
    deriver,
    ajouterConflits: () => undefined,
  });
  const sel = await client.demanderSel(identifiant);
  const refus = await client.connecter({ identifiant, sel_hex: String(sel.sel_hex), pin: PIN, mot_de_passe: MOT_DE_PASSE, code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" });
  if (refus !== null) throw new Error(`connexion de ${identifiant} refusée : ${refus}`);
  return { identifiant, role, client, fiches: new Map() };
}

/**
 * One colleague's saves through his client (which reads the registers again after each one):
 * mostly new records, then edits of his own records from the version the server gave, and
 * deletions when his role allows them.
 */
async function enregistrer(collegue: Collegue, index: number, options: OptionsCharge, continuer: () => boolean, bilan: BilanCharge): Promise<void> {
  for (let n = 0; n < options.enregistrementsMax && continuer(); n++) {
    const propres = [...collegue.fiches.entries()];
    const choix = n % 10;
    let demande: DemandeMutation;
    if (choix === 9 && collegue.role === "gestionnaire" && propres.length > 1) {
      const [id, { table }] = propres[0];
      demande = { type: "delete", table, id };
    } else if (choix >= 6 && propres.length > 0) {
      const [id, { table, version }] = propres[n % propres.length];
      const { record } = ficheDuCatalogue(index + n, n);
      demande = { type: "upsert", table, record: { ...record, id, observations: `Suivi ${n}` }, base_version: version };
    } else {
      const { table, record } = ficheDuCatalogue(index + n, n);
      demande = { type: "upsert", table, record, base_version: null };
    }
    const id = String(demande.id ?? demande.record?.id);
    const resultat = await collegue.client.muter(demande);
    const coupuresPrevues = (options.coupures ?? 0) > 0;
    if (resultat.ok && !resultat.horsLigne && !resultat.conflit) {
      // Accepted (noted by the requests): the colleague goes on from the version he was given.
      if (demande.type === "delete") collegue.fiches.delete(id);
      else collegue.fiches.set(id, { table: demande.table, version: Number(resultat.record?.version_enregistrement) });
    } else if (coupuresPrevues && (resultat.horsLigne || resultat.conflit)) {
      // The owner's side is down: queued, sent again by the client. A record deleted meanwhile is
      // gone from the colleague's list (he cannot edit it any more); an edit made meanwhile from a
      // version the queue had not sent yet is held back by the colleague's own conflict.
      if (resultat.horsLigne && demande.type === "delete") collegue.fiches.delete(id);
      if (resultat.conflit) bilan.conflitsCollegues++;
    } else {
      bilan.refus.push(`${collegue.identifiant}: ${resultat.message ?? "refus"}`);
    }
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
  const gardes = await lireConflitsGardes();
  bilan.conflitsGardes = gardes.length;
  bilan.conflitsPerdus = conflitsEnAttente().filter((c) => c.source === "wifi" && !gardes.some((g) => g.table === c.table && g.id === c.id)).length;
  bilan.journalIntact = (await verifierChaineJournal()).intact;
}

/** The kills of the owner's side, in this order: each kind at least once in five. */
function planCoupures(nombre: number): MomentCoupure[] {
  const cycle: MomentCoupure[] = ["tirage", "ecriture", "hasard", "ecriture", "tirage", "hasard"];
  return Array.from({ length: nombre }, (_, i) => cycle[i % cycle.length]);
}

/** Starts sharing on `port`; the port of a killed program may take a moment to be free again. */
async function demarrerPartage(hote: HoteReel, port: number): Promise<void> {
  for (let essai = 0; ; essai++) {
    try {
      await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: await construireSnapshot() });
      return;
    } catch (erreur) {
      if (essai >= 50 || !hote.enVie) throw erreur;
      await attendre(100);
    }
  }
}

/**
 * Starts the real host with the owner's database (which the caller has emptied), signs the
 * colleagues in, lets them save while the owner's cycle runs (killing and starting the owner's
 * side again when asked), waits for the last changes and checks that each accepted change
 * arrived exactly once.
 */
export async function chargeEquipe(options: OptionsCharge): Promise<BilanCharge> {
  const bilan: BilanCharge = {
    acceptes: [],
    refus: [],
    manquants: [],
    enDouble: [],
    inexpliques: [],
    conflits: 0,
    conflitsGardes: 0,
    conflitsPerdus: 0,
    journalIntact: false,
    dureeEnregistrementMs: 0,
    delaisMs: [],
    coupures: [],
    conflitsCollegues: 0,
  };
  const acceptes = new Map<string, ChangementAccepte>();
  const versionsTirees = new Map<string, number>();
  const alterer = options.alterer ?? ((t: ResultatTirage) => t);
  const plan = planCoupures(options.coupures ?? 0);
  let hote = new HoteReel();
  const dossier = hote.dossier;
  let port = 0;
  let relance: Promise<void> = Promise.resolve();
  let minuterieHasard: ReturnType<typeof setTimeout> | null = null;
  let coupuresFaites = 0;
  /** Versions the answers did not give (a resend answered "already accepted"), from the owner's pulls. */
  const acceptesConnus = () => {
    for (const c of acceptes.values()) if (Number.isNaN(c.version)) c.version = versionsTirees.get(c.opUuid) ?? Number.NaN;
    return [...acceptes.values()];
  };
  const noter = () => void noterArrivees(acceptesConnus());

  /** Kills the host now; the owner's side starts again a moment later. */
  const couper = (moment: MomentCoupure, mort: HoteReel) => {
    if (plan[0] !== moment) return;
    plan.shift();
    bilan.coupures.push(moment);
    coupuresFaites++;
    const tue = mort.tuer();
    relance = relance.then(async () => {
      await tue;
      await redemarrer();
    });
  };

  const hoteSynchro = (courant: HoteReel): HoteSynchro => {
    const reel = courant.synchro();
    return {
      async tirer() {
        if (plan[0] === "tirage") couper("tirage", courant);
        const tirage = await reel.tirer();
        for (const m of tirage.mutations as Record<string, unknown>[]) {
          const version = Number((m.record as Record<string, unknown> | undefined)?.version_enregistrement);
          if (m.type === "upsert" && Number.isFinite(version)) versionsTirees.set(String(m.op_uuid), version);
        }
        if (plan[0] === "ecriture" && tirage.mutations.length > 0) {
          // The window dies while the batch is being written: its first transaction never commits.
          const transaction = db.transaction;
          (db as { transaction: unknown }).transaction = (..._args: unknown[]) => {
            (db as { transaction: unknown }).transaction = transaction;
            couper("ecriture", courant);
            return Promise.reject(new Error("fenêtre fermée pendant l'écriture"));
          };
        }
        return alterer(tirage);
      },
      confirmer: reel.confirmer,
      publier: reel.publier,
    };
  };

  let synchro = new SynchroProprietaire(hoteSynchro(hote), { apresApplication: noter });

  const armerHasard = () => {
    if (plan[0] !== "hasard") return;
    const courant = hote;
    minuterieHasard = setTimeout(() => couper("hasard", courant), 300 + Math.random() * 2500);
  };

  /**
   * The program starts again: its start-up pull, then sharing on the same port and the cycle.
   * Killed again while starting (its start-up pull is a pull too), it leaves the start to the next one.
   */
  async function redemarrer(): Promise<void> {
    const numero = coupuresFaites;
    const ancienne = synchro;
    ancienne.desarmer();
    await ancienne.tirerSansPublier().catch(() => undefined); // the dead window's last writes end
    hote.fermer(true);
    hote = new HoteReel(dossier);
    synchro = new SynchroProprietaire(hoteSynchro(hote), { apresApplication: noter });
    try {
      await synchro.tirerSansPublier();
      await demarrerPartage(hote, port);
    } catch (erreur) {
      if (coupuresFaites !== numero) return;
      throw erreur;
    }
    if (coupuresFaites !== numero) return;
    synchro.armer();
    armerHasard();
  }

  try {
    const comptes = await creerComptes(options.collaborateurs);
    port = await portLibre();
    await demarrerPartage(hote, port);
    const base = `http://127.0.0.1:${port}`;
    const collegues = await Promise.all(comptes.map((c) => connecter(base, c.identifiant, c.role, acceptes)));
    synchro.armer();
    armerHasard();
    const debut = Date.now();
    const fin = debut + options.dureeMs;
    // With kills asked for, saving goes on until all of them happened (within three times the time).
    const continuer = () => Date.now() < fin || (plan.length > 0 && Date.now() < debut + 3 * options.dureeMs);
    await Promise.all(collegues.map((c, i) => enregistrer(c, i, options, continuer, bilan)));
    bilan.dureeEnregistrementMs = Date.now() - debut;
    await relance;
    // What the colleagues' browsers still hold is sent once the owner's side answers again.
    for (let tour = 0; tour < 40 && collegues.some((c) => c.client.etat().file.some((e) => !e.en_conflit)); tour++) {
      for (const c of collegues) await c.client.synchroniser();
      await attendre(250);
    }
    const limite = Date.now() + options.attenteFinMs;
    while (Date.now() < limite) {
      await attendre(250);
      await noterArrivees(acceptesConnus());
      if (acceptesConnus().every((c) => c.arriveA !== undefined)) break;
    }
    if (minuterieHasard !== null) clearTimeout(minuterieHasard);
    await relance;
    synchro.desarmer();
    // A cycle may still be running: the last one is awaited through a pull without publish.
    await synchro.tirerSansPublier();
    bilan.acceptes = acceptesConnus();
    await noterArrivees(bilan.acceptes);
    bilan.delaisMs = bilan.acceptes.flatMap((c) => (c.arriveA !== undefined ? [c.arriveA - c.envoyeA] : []));
    await verifier(bilan);
    return bilan;
  } finally {
    if (minuterieHasard !== null) clearTimeout(minuterieHasard);
    synchro.desarmer();
    hote.fermer();
  }
}
