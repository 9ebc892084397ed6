/**
 * The host's native commands, typed: each name with its argument names and types, and how its
 * answer is read. Every call to the desktop host goes through this map (see `hoteBureau`), and
 * commandes.test.ts compares it both ways with the host's own command table
 * (`okavix-cmd --table`), so a renamed command or argument fails a test rather than a user.
 */

/** Argument types of the host's command table. */
export type TypeArgument = "texte" | "booleen" | "entier16";

interface ValeurArgument {
  texte: string;
  booleen: boolean;
  entier16: number;
}

/** A session of a collaborator as the host lists it. */
export interface SessionWifi {
  [cle: string]: unknown;
}

export interface StatutServeurWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
}

export interface ResultatSnapshot {
  ok: boolean;
  revision: number;
}

/** Answer of a publish of what changed since the last one. */
export interface ResultatDifference {
  ok: boolean;
  revision: number;
  /** Names this publish: the base of the next difference. */
  publication?: string;
  /** The host does not hold the base publish (a restart, another publish meanwhile): publish the whole snapshot. */
  complet_requis?: boolean;
}

export interface ResultatTirage {
  mutations: unknown[];
  comptes_maj?: unknown;
  invitations_maj?: unknown;
  sessions: SessionWifi[];
  revision: number;
  /** The number to confirm once the batch is stored; until then the host offers it again (absent on older hosts). */
  lot?: number;
}

export interface ResultatConfirmation {
  ok: boolean;
  en_attente: number;
}

/** Answer of the state key's hand-over: `code` and `illisibles` when kept changes do not open with it. */
export interface ResultatCleEtat {
  ok: boolean;
  en_attente: number;
  code?: "cle_etat_refusee";
  /** Sealed blocks the host keeps as they are, unopened. */
  illisibles?: number;
}

/** Answer of the manifest fetch: final HTTP status (0 when none), trimmed body, and the network error if any. */
export interface ReponseManifesteMaj {
  status: number;
  body: string;
  error: string;
}

/** Answer of a verified and started installer (failures are rejections with a French text). */
export interface ReponseInstalleurMaj {
  ok: boolean;
  path: string;
  sha256: string;
  message: string;
}

/** Why the system could not wrap or unwrap the data key: no key store, or a blob that is not ours. */
export type RaisonCleSysteme = "indisponible" | "refuse";

export type EchecCleSysteme = { ok: false; raison: RaisonCleSysteme; message: string };
export type ReponseProtectionCle = { ok: true; blobBase64: string } | EchecCleSysteme;
export type ReponseDeprotectionCle = { ok: true; cleBase64: string } | EchecCleSysteme;

type Lecture<R> = (reponse: unknown) => R;

/** The host answers with one text (or nothing): read as it is, as JSON, or ignored. */
const texte: Lecture<string> = (reponse) => String(reponse);
const json = <T>(): Lecture<T> => (reponse) => JSON.parse(String(reponse)) as T;
const rien: Lecture<void> = () => undefined;

function commande<A extends Record<string, TypeArgument>, R>(args: A, lire: Lecture<R>) {
  return { arguments: args, lire };
}

export const COMMANDES_HOTE = {
  enregistrer_fichier_local: commande(
    { dossierApp: "texte", nomFichier: "texte", contenuBase64: "texte", ouvrirApres: "booleen" },
    texte,
  ),
  /** A large file saved in pieces: the save's identifier, then pieces, then its full path. */
  ouvrir_ecriture_fichier_local: commande({ dossierApp: "texte", nomFichier: "texte" }, texte),
  ajouter_ecriture_fichier_local: commande({ ecriture: "texte", contenuBase64: "texte" }, rien),
  terminer_ecriture_fichier_local: commande({ ecriture: "texte", ouvrirApres: "booleen" }, texte),
  abandonner_ecriture_fichier_local: commande({ ecriture: "texte" }, rien),
  ouvrir_url_externe: commande({ url: "texte" }, rien),
  demarrer_serveur_wifi: commande({ port: "entier16", snapshotJson: "texte" }, json<StatutServeurWifi>()),
  etat_serveur_wifi: commande({}, json<StatutServeurWifi>()),
  arreter_serveur_wifi: commande({}, rien),
  maj_snapshot_wifi: commande({ snapshotJson: "texte" }, json<ResultatSnapshot>()),
  /** `base` empty: `differenceJson` is a whole snapshot. */
  maj_difference_wifi: commande({ base: "texte", differenceJson: "texte" }, json<ResultatDifference>()),
  tirer_mutations_wifi: commande({}, json<ResultatTirage>()),
  confirmer_mutations_wifi: commande({ lot: "texte" }, json<ResultatConfirmation>()),
  revoquer_session_wifi: commande({ token: "texte" }, rien),
  /** The 32-byte key (base64) that seals colleagues' pending changes in the host's state file. */
  definir_cle_etat_wifi: commande({ cleBase64: "texte" }, json<ResultatCleEtat>()),
  /** Prints a PDF through the system's print dialog: "envoyee", or "annulee" when the user cancelled. */
  imprimer_pdf: commande({ titre: "texte", contenuBase64: "texte" }, texte),
  /** The host's platform name ("linux", "windows"), sent with the update check. */
  plateforme_hote: commande({}, texte),
  verifier_manifeste_maj_http: commande({ url: "texte" }, json<ReponseManifesteMaj>()),
  telecharger_et_lancer_maj_exe: commande(
    { url: "texte", nomFichier: "texte", sha256Attendu: "texte" },
    json<ReponseInstalleurMaj>(),
  ),
  /** The data key (32 bytes) wrapped by the system for the signed-in user; a wrong length is a rejection. */
  proteger_cle: commande({ cleBase64: "texte" }, json<ReponseProtectionCle>()),
  deproteger_cle: commande({ blobBase64: "texte" }, json<ReponseDeprotectionCle>()),
};

type Commandes = typeof COMMANDES_HOTE;
export type NomCommande = keyof Commandes;
type ArgumentsTypes<N extends NomCommande> = Commandes[N]["arguments"] & Record<string, TypeArgument>;
export type ArgumentsDe<N extends NomCommande> = { [K in keyof Commandes[N]["arguments"]]: ValeurArgument[ArgumentsTypes<N>[K]] };
export type ResultatDe<N extends NomCommande> = ReturnType<Commandes[N]["lire"]>;

/** The page's raw invoke function, as the host exposes it. */
export type InvokeBrut = (commande: string, args?: Record<string, unknown>) => Promise<unknown>;

/** A typed call of a host command: the name, its arguments, its read answer. */
export type AppelHote = <N extends NomCommande>(nom: N, args: ArgumentsDe<N>) => Promise<ResultatDe<N>>;

export function appelHote(invoke: InvokeBrut): AppelHote {
  return async (nom, args) => COMMANDES_HOTE[nom].lire(await invoke(nom, args)) as ResultatDe<typeof nom>;
}
