/**
 * The collaborator client: a colleague's browser working on the owner device's published snapshot.
 * It keeps the state the join screen, the banner and the module screens draw, sends every change to
 * the owner device through the local queue, and settles Wi-Fi conflicts on the colleague's side.
 *
 * Every change is queued in local storage BEFORE it is sent, then the queue is flushed: a change
 * survives a closed tab or a lost connection, and changes of one record always leave in order.
 */
import { deriverSecretHex } from "../../access/derivation.ts";
import { nouvelUuid, selAleatoireHex } from "../../commun/aleatoire.ts";
import type { DemandeMutation, ResultatMutation } from "../../data/index.ts";
import { fusionnerStructure, verifierStructure } from "../../data/structure.ts";
import { ajouterConflits as ajouterConflitsFenetre, type ConflitSync } from "../sync/fileConflits.ts";
import { creerApiCollaborateur, type ApiCollaborateur, type ReponseApi, type ReponseSnapshot, type RevisionTenue } from "./apiCollaborateur.ts";
import type {
  ChoixConflitCollaborateur,
  ClientCollaborateur,
  DemandeConnexion,
  EtatCollaborateur,
  InfoProprietaire,
  MutationEnAttente,
  ResultatRejoindre,
  ResultatSel,
  VueCompteCollaborateur,
} from "./contrat.ts";
import { ajouterALaFile, appartientA, cleFiche, libererRetenues, lireFile, reglerFile, retirerFiche, type Stockage } from "./fileHorsLigne.ts";
import { surveillerInactivite, type CibleEvenements, type SurveillanceInactivite } from "./inactivite.ts";
import { lireJetonAppareil, retenirJetonAppareil } from "./jetonAppareil.ts";
import { libelleAppareil } from "./libelleAppareil.ts";
import { MESSAGES_COLLABORATEUR as M } from "./messages.ts";
import { appliquerDifferenceTables } from "./differenceRegistres.ts";
import { construireRegistres, garderInchanges } from "./registres.ts";
import { bilanVide, envoyerFile, type BilanVidage } from "./vidageFile.ts";

export const CLE_JETON = "okavix-wifi-secondary-token";
export const PERIODE_CYCLE_MS = 4000;

export interface OptionsClient {
  api?: ApiCollaborateur;
  /** Base address of the owner device for the default requests; empty for the page's own origin. */
  base?: string;
  stockageLocal?: Stockage;
  stockageSession?: Stockage;
  deriver?: (secret: string, selHex: string) => Promise<string>;
  nouvelUuid?: () => string;
  nouveauSel?: () => string;
  maintenant?: () => number;
  /** The browser's user-agent text, for the device label. */
  agent?: string;
  /** Where pointer and key presses and visibility changes are watched; null for none. */
  document?: CibleEvenements | null;
  ajouterConflits?: (conflits: readonly ConflitSync[]) => void;
  /** False: never ask for differences, always take the whole registers (the former behaviour, for measures). */
  differences?: boolean;
}

export type ClientCollaborateurPilote = ClientCollaborateur & {
  /** Restores a stored token's session and arms the 4-second cycle and the inactivity checks. */
  demarrer(): Promise<void>;
  /** Clears the timers and listeners. */
  arreter(): void;
};

const REGISTRES_VIDES: EtatCollaborateur["registres"] = Object.freeze({});
const FILE_VIDE: readonly MutationEnAttente[] = Object.freeze([]);

const texte = (valeur: unknown): string => (typeof valeur === "string" ? valeur : "");
const estObjet = (valeur: unknown): valeur is Record<string, unknown> => !!valeur && typeof valeur === "object" && !Array.isArray(valeur);

export function creerClientCollaborateur(info: InfoProprietaire, options: OptionsClient = {}): ClientCollaborateurPilote {
  const api = options.api ?? creerApiCollaborateur({ base: options.base });
  const local = options.stockageLocal ?? globalThis.localStorage;
  const session = options.stockageSession ?? globalThis.sessionStorage;
  const deriver = options.deriver ?? deriverSecretHex;
  const uuid = options.nouvelUuid ?? (() => nouvelUuid());
  const nouveauSel = options.nouveauSel ?? (() => selAleatoireHex(16));
  const maintenant = options.maintenant ?? (() => Date.now());
  const ajouterConflits = options.ajouterConflits ?? ajouterConflitsFenetre;
  const libelle = () => libelleAppareil(options.agent ?? globalThis.navigator?.userAgent ?? "");

  let etat: EtatCollaborateur = {
    info,
    compte: null,
    structure: fusionnerStructure(undefined),
    registres: REGISTRES_VIDES,
    enLigne: true,
    file: FILE_VIDE,
    message: "",
    avis: "",
  };
  const ecouteurs = new Set<() => void>();
  let jeton = "";
  /** Last snapshot taken, and what the registers were built from (to keep them as they are when nothing changed). */
  let etag = "";
  let signaturesSnapshot = { structure: "", compte: "", tables: "" };
  let tablesSnapshot: unknown = null;
  /** The revision the registers hold, sent so that the owner device answers only what changed since. */
  let revisionTenue: RevisionTenue | null = null;
  const differences = options.differences !== false;
  let signatureFile = "";
  let numeroChargement = 0;
  let vidages: Promise<BilanVidage> = Promise.resolve(bilanVide());
  let vidageActif = false;
  let cycleActif = false;
  /** The Wi-Fi conflicts answered in this session, by record: their owner-side record. */
  const conflitsConnus = new Map<string, ConflitSync>();
  let surveillance: SurveillanceInactivite | null = null;
  let minuterie: ReturnType<typeof setInterval> | null = null;

  function changer(partiel: Partial<EtatCollaborateur>): void {
    const cles = Object.keys(partiel) as (keyof EtatCollaborateur)[];
    if (cles.every((cle) => Object.is(etat[cle], partiel[cle]))) return;
    etat = { ...etat, ...partiel };
    for (const ecouteur of [...ecouteurs]) ecouteur();
  }

  const compteId = () => String(etat.compte?.id ?? "");
  const fileDuCompte = () => (etat.compte ? lireFile(local).filter((e) => appartientA(e, compteId())) : []);

  /** Publishes a change, with the queue and the registers rebuilt only when their sources changed. */
  function actualiser(partiel: Partial<EtatCollaborateur> = {}, snapshotChange = false): void {
    const maj = { ...partiel };
    const compte = "compte" in maj ? maj.compte : etat.compte;
    if (!compte) {
      Object.assign(maj, { registres: REGISTRES_VIDES, file: FILE_VIDE });
      signatureFile = "";
      changer(maj);
      return;
    }
    const file = lireFile(local).filter((e) => appartientA(e, String(compte.id ?? "")));
    const signature = JSON.stringify(file);
    if (signature !== signatureFile) {
      signatureFile = signature;
      maj.file = file;
      snapshotChange = true;
    }
    if (snapshotChange || etat.registres === REGISTRES_VIDES) maj.registres = garderInchanges(etat.registres, construireRegistres(tablesSnapshot, file));
    changer(maj);
  }

  function oublierSnapshot(): void {
    etag = "";
    signaturesSnapshot = { structure: "", compte: "", tables: "" };
    tablesSnapshot = null;
    revisionTenue = null;
    numeroChargement++;
  }

  /** Back to the join screen with `message`; the queue stays. */
  function terminerSession(message: string): void {
    session.removeItem(CLE_JETON);
    jeton = "";
    oublierSnapshot();
    conflitsConnus.clear();
    actualiser({ compte: null, message, avis: "" });
  }

  /** Takes a snapshot answer; each part of the state changes only when its own content did. */
  function appliquerSnapshot(reponse: ReponseSnapshot): void {
    // A difference applies to the registers held; without them (never expected) the next load takes everything.
    if (reponse.nature === "difference" && !estObjet(tablesSnapshot)) {
      revisionTenue = null;
      etag = "";
      return;
    }
    if (reponse.etag !== undefined) etag = reponse.etag;
    revisionTenue =
      typeof reponse.revision === "number" && typeof reponse.lignee === "string" && reponse.lignee !== ""
        ? { revision: reponse.revision, lignee: reponse.lignee }
        : null;
    const maj: Partial<EtatCollaborateur> = { enLigne: true };
    const structure = JSON.stringify(reponse.structure ?? null);
    if (reponse.structure !== undefined && structure !== signaturesSnapshot.structure) {
      // An identity of another shape is refused: the one in force stays.
      const verification = verifierStructure(reponse.structure);
      if (verification.valide) maj.structure = fusionnerStructure(verification.structure);
    }
    const compte = JSON.stringify(reponse.compte ?? null);
    if (estObjet(reponse.compte) && compte !== signaturesSnapshot.compte) maj.compte = reponse.compte as VueCompteCollaborateur;
    let tablesChangees: boolean;
    if (reponse.nature === "difference") {
      // Only what changed travelled: the registers held take it; the rest stays as it is.
      const avant = tablesSnapshot as Record<string, unknown>;
      tablesSnapshot = appliquerDifferenceTables(avant, { tables: reponse.tables, supprimees: reponse.supprimees });
      tablesChangees = tablesSnapshot !== avant;
      signaturesSnapshot = {
        structure: reponse.structure !== undefined ? structure : signaturesSnapshot.structure,
        compte: reponse.compte !== undefined ? compte : signaturesSnapshot.compte,
        tables: "",
      };
    } else {
      const tables = JSON.stringify(reponse.tables ?? null);
      tablesChangees = estObjet(reponse.tables) && tables !== signaturesSnapshot.tables;
      if (tablesChangees) tablesSnapshot = reponse.tables;
      signaturesSnapshot = { structure, compte, tables };
    }
    actualiser(maj, tablesChangees);
  }

  async function chargerSnapshot(): Promise<void> {
    if (!jeton) return;
    const numero = ++numeroChargement;
    const depuis = differences ? revisionTenue : null;
    const reponse = await (depuis ? api.snapshot(jeton, etag, depuis) : api.snapshot(jeton, etag));
    if (numero !== numeroChargement) return; // a newer load, a sign-out or a new session came meanwhile
    if (reponse.revoque) terminerSession(reponse.erreur || M.sessionRevoqueeChargement);
    else if (!reponse.ok) changer({ enLigne: false });
    else if (reponse.inchange) actualiser({ enLigne: true });
    else appliquerSnapshot(reponse);
  }

  /** The latest local state of a record in the queue: its last upsert's record, or null after a delete. */
  function dernierLocal(cle: string): Record<string, unknown> | null | undefined {
    const entrees = fileDuCompte().filter((e) => cleFiche(e) === cle);
    const derniere = entrees[entrees.length - 1];
    if (!derniere) return undefined;
    return derniere.type === "upsert" ? (derniere.record ?? null) : null;
  }

  async function viderUneFois(): Promise<BilanVidage> {
    if (!jeton || !etat.compte) return bilanVide();
    const jetonEnvoye = jeton;
    vidageActif = true;
    try {
      const bilan = await envoyerFile(fileDuCompte(), (entree) => api.mutation(jetonEnvoye, entree, entree.force === true));
      reglerFile(local, bilan.reglees, bilan.retenues);
      if (jeton !== jetonEnvoye) return bilan; // signed out meanwhile: only the queue is updated
      if (bilan.revocation !== null) {
        terminerSession(bilan.revocation || M.revoqueMutation);
        return bilan;
      }
      signalerConflits(bilan);
      const refus = [...bilan.issues.values()].flatMap((issue) => (issue.type === "refusee" ? [issue.reponse.erreur || M.actionRefusee] : []));
      const avis = refus.length > 0 ? `${M.prefixeRefusFile}${refus.join(" ")}` : bilan.reglees.size > 0 ? "" : etat.avis;
      // Online only once the owner device answered; a pass that sent nothing leaves the flag to the load.
      const repondu = [...bilan.issues.values()].some((issue) => issue.type !== "retenue" && issue.type !== "horsLigne");
      actualiser({ enLigne: bilan.horsLigne ? false : repondu || etat.enLigne, avis });
      if (!bilan.horsLigne) await chargerSnapshot();
      return bilan;
    } finally {
      vidageActif = false;
    }
  }

  /** New conflicts, and known ones whose local side changed, go to the conflict window. */
  function signalerConflits(bilan: BilanVidage): void {
    for (const [cle, current] of bilan.conflits) {
      const entree = fileDuCompte().find((e) => cleFiche(e) === cle);
      if (!entree) continue;
      const id = String(entree.record?.id ?? entree.id ?? "");
      conflitsConnus.set(cle, { table: entree.table, id, local: null, distant: current, source: "wifi" });
    }
    const touches = new Set([...bilan.conflits.keys()]);
    for (const [op, issue] of bilan.issues) {
      if (issue.type !== "retenue" || !bilan.retenues.has(op)) continue;
      const entree = fileDuCompte().find((e) => e.op_uuid === op);
      if (entree) touches.add(cleFiche(entree));
    }
    const aSignaler: ConflitSync[] = [];
    for (const cle of touches) {
      const connu = conflitsConnus.get(cle);
      const localActuel = dernierLocal(cle);
      if (!connu || localActuel === undefined) continue;
      const conflit = { ...connu, local: localActuel };
      conflitsConnus.set(cle, conflit);
      aSignaler.push(conflit);
    }
    ajouterConflits(aSignaler);
  }

  /** Flushes never overlap: a flush asked for while one runs starts after it. */
  function vider(): Promise<BilanVidage> {
    const suivant = vidages.catch(() => bilanVide()).then(viderUneFois);
    vidages = suivant;
    return suivant;
  }

  async function synchroniser(): Promise<void> {
    if (!jeton || !etat.compte) return;
    if (fileDuCompte().length > 0) await vider();
    else await chargerSnapshot();
  }

  function ouvrirSession(token: string): void {
    jeton = token;
    session.setItem(CLE_JETON, token);
    oublierSnapshot();
    signatureFile = "";
    surveillance?.noterActivite();
  }

  async function restaurer(): Promise<void> {
    const stocke = session.getItem(CLE_JETON) ?? "";
    if (!stocke) return;
    jeton = stocke;
    const numero = ++numeroChargement;
    const reponse = await api.snapshot(stocke, "");
    if (numero !== numeroChargement || jeton !== stocke) return;
    if (reponse.ok && !reponse.inchange && estObjet(reponse.compte)) {
      ouvrirSession(stocke);
      libererRetenues(local, String(reponse.compte.id ?? ""));
      changer({ message: "" });
      appliquerSnapshot(reponse);
      if (fileDuCompte().length > 0) await vider();
    } else if (reponse.ok || reponse.revoque) {
      terminerSession(reponse.erreur ?? "");
    } else {
      // The owner device is out of reach for now: the token is kept and the cycle tries again.
      changer({ enLigne: false, message: reponse.erreur ?? "" });
    }
  }

  async function cycle(): Promise<void> {
    if (cycleActif || vidageActif || !jeton) return;
    cycleActif = true;
    try {
      if (!etat.compte) await restaurer();
      else await synchroniser();
    } finally {
      cycleActif = false;
    }
  }

  async function deconnecter(raison: string): Promise<void> {
    const ancien = jeton;
    terminerSession(raison);
    if (ancien) await api.deconnexion(ancien);
  }

  function resultatDe(entree: MutationEnAttente, bilan: BilanVidage): ResultatMutation {
    const issue = bilan.issues.get(entree.op_uuid);
    const enregistrement = entree.record;
    switch (issue?.type) {
      case "acceptee": {
        const record = issue.reponse.record;
        return { ok: true, record: estObjet(record) ? record : enregistrement };
      }
      case "refusee":
        return { ok: false, message: issue.reponse.erreur || M.actionRefusee };
      case "conflit":
        return { ok: false, conflit: true, message: M.conflitDetecte };
      case "revoquee":
        return { ok: false, message: issue.reponse.erreur || M.sessionRevoqueeMutation };
      case "retenue":
        return { ok: true, horsLigne: true, record: enregistrement, message: M.retenueConflit };
      default:
        if (!jeton) return { ok: false, message: etat.message || M.sessionNonActive };
        return { ok: true, horsLigne: true, record: enregistrement, message: M.misEnBrouillon };
    }
  }

  async function muter(demande: DemandeMutation): Promise<ResultatMutation> {
    if (!jeton || !etat.compte) return { ok: false, message: M.sessionNonActive };
    const entree: MutationEnAttente = {
      op_uuid: uuid(),
      type: demande.type,
      table: demande.table,
      ...(demande.record !== undefined ? { record: demande.record } : {}),
      ...(demande.id !== undefined ? { id: demande.id } : {}),
      ...(demande.base_version !== undefined ? { base_version: demande.base_version } : {}),
      cree_le: new Date(maintenant()).toISOString(),
      compte_id: compteId(),
    };
    ajouterALaFile(local, entree);
    return resultatDe(entree, await vider());
  }

  async function resoudreConflit(
    conflit: { table: string; id: string; local: Record<string, unknown> | null; distant: Record<string, unknown> },
    choix: ChoixConflitCollaborateur,
  ): Promise<void> {
    if (!jeton || !etat.compte) return;
    retirerFiche(local, compteId(), conflit.table, conflit.id);
    conflitsConnus.delete(cleFiche({ table: conflit.table, type: "delete", id: conflit.id }));
    if (choix === "local") {
      const version = conflit.distant.version_enregistrement;
      const commun = { op_uuid: uuid(), table: conflit.table, cree_le: new Date(maintenant()).toISOString(), force: true, compte_id: compteId() };
      ajouterALaFile(
        local,
        conflit.local
          ? { ...commun, type: "upsert", record: conflit.local, base_version: typeof version === "number" ? version : null }
          : { ...commun, type: "delete", id: conflit.id },
      );
    }
    actualiser();
    await synchroniser();
  }

  return {
    etat: () => etat,
    abonner(ecouteur) {
      ecouteurs.add(ecouteur);
      return () => {
        ecouteurs.delete(ecouteur);
      };
    },

    async rejoindre(code: string): Promise<ResultatRejoindre> {
      const reponse = await api.rejoindre(code, libelle());
      if (reponse.horsLigne) return { ok: false, erreur: M.rejoindreReseau };
      const identifiant = texte(reponse.identifiant);
      const sel = texte(reponse.sel_hex);
      if (!reponse.ok || !identifiant || !sel) return { ok: false, erreur: texte(reponse.erreur) || M.rejoindreRefuse };
      return {
        ok: true,
        identifiant,
        nom: texte(reponse.nom_complet),
        sel_hex: sel,
        a_mot_de_passe: reponse.a_mot_de_passe === true,
        premier_acces: reponse.premier_acces === true,
      };
    },

    async demanderSel(identifiant: string): Promise<ResultatSel> {
      const reponse = await api.sel(identifiant);
      if (reponse.horsLigne) return { ok: false, erreur: M.connexionReseau };
      const sel = texte(reponse.sel_hex);
      if (!reponse.ok || !sel) return { ok: false, erreur: texte(reponse.erreur) || M.selIntrouvable };
      return { ok: true, sel_hex: sel, a_mot_de_passe: reponse.a_mot_de_passe === true, premier_acces: reponse.premier_acces === true };
    },

    async connecter(demande: DemandeConnexion): Promise<string | null> {
      let corps: Record<string, unknown>;
      try {
        corps = await corpsConnexion(demande, deriver, nouveauSel, libelle());
      } catch {
        return M.connexionRefusee;
      }
      const jetonAppareil = lireJetonAppareil(local, demande.identifiant);
      if (jetonAppareil) corps.jeton_appareil = jetonAppareil;
      const reponse: ReponseApi = await api.connexion(corps);
      if (reponse.horsLigne) return M.connexionReseau;
      const token = texte(reponse.token);
      if (!reponse.ok || !token || !estObjet(reponse.compte)) return texte(reponse.erreur) || M.connexionRefusee;
      retenirJetonAppareil(local, demande.identifiant, reponse.jeton_appareil);
      ouvrirSession(token);
      const compte = reponse.compte as VueCompteCollaborateur;
      libererRetenues(local, String(compte.id ?? ""));
      actualiser({ compte, structure: fusionnerStructure(reponse.structure), message: "", avis: "", enLigne: true });
      await chargerSnapshot();
      if (fileDuCompte().length > 0) await vider();
      return null;
    },

    muter,
    synchroniser,
    deconnecter,
    resoudreConflit,
    noterActivite: () => surveillance?.noterActivite(),

    async demarrer() {
      if (minuterie === null) {
        minuterie = setInterval(() => void cycle(), PERIODE_CYCLE_MS);
        surveillance = surveillerInactivite({
          maintenant,
          cible: options.document === undefined ? (globalThis.document ?? null) : options.document,
          actif: () => etat.compte !== null,
          expirer: (cause) => void deconnecter(cause === "cachee" ? M.inactiviteCachee : M.inactivite),
        });
      }
      cycleActif = true;
      try {
        await restaurer();
      } finally {
        cycleActif = false;
      }
    },

    arreter() {
      if (minuterie !== null) clearInterval(minuterie);
      minuterie = null;
      surveillance?.arreter();
      surveillance = null;
    },
  };
}

/**
 * The sign-in body: digests only. The new salt and PIN digest only for a six-digit new PIN, the
 * new password digest only when, in addition, the new password has at least six characters.
 */
export async function corpsConnexion(
  demande: DemandeConnexion,
  deriver: (secret: string, selHex: string) => Promise<string>,
  nouveauSel: () => string,
  deviceLabel: string,
): Promise<Record<string, unknown>> {
  const nouveauPinValide = /^\d{6}$/.test(demande.nouveau_pin);
  const sel = nouveauPinValide ? nouveauSel() : "";
  const [pin, motDePasse, nouveauPin, nouveauMotDePasse] = await Promise.all([
    deriver(demande.pin, demande.sel_hex),
    demande.mot_de_passe ? deriver(demande.mot_de_passe, demande.sel_hex) : "",
    nouveauPinValide ? deriver(demande.nouveau_pin, sel) : "",
    nouveauPinValide && demande.nouveau_mot_de_passe.length >= 6 ? deriver(demande.nouveau_mot_de_passe, sel) : "",
  ]);
  return {
    identifiant: demande.identifiant.trim().toLowerCase(),
    pin_hash_hex: pin,
    mot_de_passe_hash_hex: motDePasse,
    code_invite: demande.code_invite.trim(),
    nouveau_sel_hex: sel,
    nouveau_pin_hash_hex: nouveauPin,
    nouveau_mdp_hash_hex: nouveauMotDePasse,
    device_label: deviceLabel,
  };
}
