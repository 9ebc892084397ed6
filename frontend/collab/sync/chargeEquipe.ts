/**
 * Test and benchmark support: colleagues saving at the same time through the collaborator client
 * and the real host's server while the owner's real two-second cycle pulls and applies their
 * changes into the local database (IndexedDB emulated in Node). Tells which accepted change
 * arrived, when, and how many times.
 */
import "fake-indexeddb/auto";
import type { Compte } from "../../access/compte.ts";
import { deriverSecretHex } from "../../access/derivation.ts";
import { nouvelUuid, selAleatoireHex } from "../../commun/aleatoire.ts";
import { appliquerCalculs, MODULES } from "../../config/index.ts";
import { db, lireTombstones, verifierChaineJournal } from "../../data/index.ts";
import type { DemandeMutation } from "../../data/mutations.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { creerClientCollaborateur, type ClientCollaborateurPilote } from "../client/clientCollaborateur.ts";
import type { Stockage } from "../client/fileHorsLigne.ts";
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

/** A colleague's browser: the collaborator client signed in with his salt and digests. */
async function connecter(base: string, identifiant: string, role: string): Promise<Collegue> {
  const info = { app_nom: "", app_version: "", structure_nom: "", revision: 0, code_invitation: "" };
  const client = creerClientCollaborateur(info, {
    base,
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
async function enregistrer(collegue: Collegue, index: number, options: OptionsCharge, fin: number, bilan: BilanCharge): Promise<void> {
  for (let n = 0; n < options.enregistrementsMax && Date.now() < fin; n++) {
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
    const envoyeA = Date.now();
    const resultat = await collegue.client.muter(demande);
    if (!resultat.ok || resultat.horsLigne || resultat.conflit) {
      bilan.refus.push(`${collegue.identifiant}: ${resultat.message ?? "refus"}`);
    } else if (demande.type === "delete") {
      collegue.fiches.delete(id);
      bilan.acceptes.push({ utilisateur: collegue.identifiant, type: "delete", table: demande.table, id, version: 0, envoyeA });
    } else {
      const version = Number(resultat.record?.version_enregistrement);
      collegue.fiches.set(id, { table: demande.table, version });
      bilan.acceptes.push({ utilisateur: collegue.identifiant, type: "upsert", table: demande.table, id, version, envoyeA });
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
    const base = `http://127.0.0.1:${port}`;
    const collegues = await Promise.all(comptes.map((c) => connecter(base, c.identifiant, c.role)));
    synchro.armer();
    const debut = Date.now();
    const fin = debut + options.dureeMs;
    await Promise.all(collegues.map((c, i) => enregistrer(c, i, options, fin, bilan)));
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
