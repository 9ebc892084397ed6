/**
 * What the collaborator's browser offers the rest of the front end: the state the join screen,
 * the banner and the module screens draw, and the operations they call. One shape shared by
 * the client (which keeps the state) and the screens (which only read it and call it).
 */
import type { DemandeMutation, FicheModule, ResultatMutation } from "../../data/index.ts";
import type { Structure } from "../../data/structure.ts";

/** What the owner device said about itself when the page was detected as a collaborator's. */
export interface InfoProprietaire {
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
  /** The invitation code carried by the address (`invite`), trimmed; empty when absent. */
  code_invitation: string;
}

/** An account as the owner device shows it to a collaborator: never the salt or the digests. */
export interface VueCompteCollaborateur {
  id: string;
  identifiant: string;
  nom_affiche?: string;
  nom_complet?: string;
  role: string;
  actif?: boolean;
  premier_acces?: boolean;
  [champ: string]: unknown;
}

/** One change waiting in the browser's local storage for the owner device to accept it. */
export interface MutationEnAttente {
  op_uuid: string;
  type: "upsert" | "delete";
  table: string;
  record?: Record<string, unknown>;
  id?: string;
  base_version?: number | null;
  cree_le: string;
  /** Sent as a forced save ("Garder ma version locale" while offline). */
  force?: boolean;
  /** The account that made the change: only its own session sends it. */
  compte_id?: string;
  /** Answered 409: held back, with the later changes of the same record, until the conflict is settled. */
  en_conflit?: boolean;
}

/** State drawn by the screens; replaced as a whole on every change. */
export interface EtatCollaborateur {
  info: InfoProprietaire;
  /** Null while nobody is signed in (the join screen is shown). */
  compte: VueCompteCollaborateur | null;
  structure: Structure;
  /** The registers: module table name → records (snapshot with the queue replayed on top). */
  registres: Readonly<Record<string, readonly FicheModule[]>>;
  enLigne: boolean;
  /** The signed-in account's queued changes, oldest first (what the banner counts). */
  file: readonly MutationEnAttente[];
  /** Reason shown on the join screen (sign-out, inactivity, revocation), empty otherwise. */
  message: string;
  /** While signed in: why the owner device refused a queued change (shown by the banner), empty otherwise. */
  avis?: string;
}

/** Answer of the join request (`POST /api/wifi/rejoindre`) as the join screen uses it. */
export interface ResultatRejoindre {
  ok: boolean;
  /** Set on success. */
  identifiant?: string;
  nom?: string;
  sel_hex?: string;
  a_mot_de_passe?: boolean;
  premier_acces?: boolean;
  /** Message to show on failure (the owner's `erreur`, the default refusal, or the network failure). */
  erreur?: string;
}

/** Answer of the salt request (`GET /api/wifi/salt`). */
export interface ResultatSel {
  ok: boolean;
  sel_hex?: string;
  a_mot_de_passe?: boolean;
  premier_acces?: boolean;
  erreur?: string;
}

/** What the second tab hands over once its checks passed; digests are computed by the client. */
export interface DemandeConnexion {
  identifiant: string;
  sel_hex: string;
  pin: string;
  /** Empty when the account has no password. */
  mot_de_passe: string;
  /** The joined invitation's code, or empty. */
  code_invite: string;
  /** First access only (else empty): the replacements of the initial credentials. */
  nouveau_pin: string;
  nouveau_mot_de_passe: string;
}

export type ChoixConflitCollaborateur = "local" | "distant";

/** The operations of the collaborator client. */
export interface ClientCollaborateur {
  etat(): EtatCollaborateur;
  /** Calls `ecouteur` after every change of the state; answers the unsubscribe function. */
  abonner(ecouteur: () => void): () => void;
  rejoindre(code: string): Promise<ResultatRejoindre>;
  demanderSel(identifiant: string): Promise<ResultatSel>;
  /** Answers null on success (the state then holds the account), else the message to show. */
  connecter(demande: DemandeConnexion): Promise<string | null>;
  muter(demande: DemandeMutation): Promise<ResultatMutation>;
  /** The banner's "Synchroniser": flush when the queue holds anything, else load the snapshot. */
  synchroniser(): Promise<void>;
  /** Sign-out with the reason shown on the join screen; the queue stays. */
  deconnecter(raison: string): Promise<void>;
  /** The collaborator path of the conflict window (entries of source "wifi"). */
  resoudreConflit(conflit: { table: string; id: string; local: Record<string, unknown> | null; distant: Record<string, unknown> }, choix: ChoixConflitCollaborateur): Promise<void>;
  /** Notes a pointer or key press (inactivity sign-out). */
  noterActivite(): void;
}
