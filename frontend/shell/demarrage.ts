/**
 * The reads of the start-up sequence: accounts, who is signed in, the organisation identity, the
 * invitations, the collaboration server's state and, for a resumed session, the per-module
 * counts. A plain promise, so the entry point can begin them before the first render.
 */
import type { Compte } from "../access/compte.ts";
import { ouvrirCleAuDemarrage, type EtatCle } from "../access/protection/cycleCle.ts";
import { lireSession } from "../access/session.ts";
import { fusionnerStructure, type Structure } from "../data/structure.ts";
import { etatServeurWifi, supportNatif, type StatutServeurWifi } from "../native/index.ts";
import type { ComptesParModule, ServicesCoquille } from "./services.ts";

export const RAISON_DEMARRAGE = "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.";

export interface Demarrage {
  comptes: Compte[];
  compteCourant: Compte | null;
  verrouille: boolean;
  raison: string;
  structure: Structure;
  invitations: unknown[];
  serveurWifi: StatutServeurWifi | null;
  /** Counted only for a resumed session; the set-up assistant and sign-in do not wait for them. */
  comptesModules: ComptesParModule | null;
  /** The data key: opened, asking for the owner's password (nothing else was read), or absent. */
  cle: EtatCle;
  /** A database written in clear by an older version: the owner encrypts it after signing in. */
  chiffrementRequis: boolean;
  /** Rows left in clear beside the key: the owner's sign-in encrypts them with it. */
  repriseChiffrement: boolean;
  /**
   * When the sign-in screen comes first: the same answer, given later. Finding rows in clear reads
   * every row of the database, which the sign-in screen does not wait for.
   */
  repriseEnAttente?: Promise<boolean>;
}

const CLE_ABSENTE: EtatCle = { etat: "absente" };

export async function lireDemarrage(services: ServicesCoquille): Promise<Demarrage> {
  // Independent reads, asked together; the host answers for its server meanwhile.
  const etatServeur = supportNatif() ? etatServeurWifi() : Promise.resolve(null);
  // A first start has nothing to read: the set-up assistant shows without creating the database.
  if (await services.baseAbsente?.()) {
    return { ...rienLu(await etatServeur), cle: CLE_ABSENTE };
  }
  // The key first: every other read needs it.
  const cle = services.protection ? await ouvrirCleAuDemarrage(services.protection) : CLE_ABSENTE;
  if (cle.etat === "mot_de_passe_requis") return { ...rienLu(await etatServeur), cle };
  const [comptes, structure, invitations, serveurWifi] = await Promise.all([
    services.chargerComptes(),
    services.chargerStructure(),
    services.chargerInvitations(),
    etatServeur,
  ]);
  let compteCourant: Compte | null = null;
  let verrouille = false;
  let raison = "";
  if (comptes.length > 0) {
    const marque = lireSession();
    const enSession = comptes.find((c) => c.id === marque && c.actif);
    compteCourant = enSession ?? comptes[0];
    if (!enSession) {
      verrouille = true;
      raison = RAISON_DEMARRAGE;
    }
  }
  // Counting reads every record: only a resumed session's dashboard needs it at once.
  const comptesModules = compteCourant !== null && !verrouille ? await services.compterFiches() : null;
  const proprietaire = services.protection !== undefined && comptes.some((c) => c.role === "proprietaire");
  const chiffrementRequis = proprietaire && cle.etat === "absente";
  const lu = { comptes, compteCourant, verrouille, raison, structure, invitations, serveurWifi, comptesModules, cle, chiffrementRequis };
  if (!proprietaire || cle.etat !== "ouverte") return { ...lu, repriseChiffrement: false };
  const enClair = services.protection!.base.resteDesLignesASceller();
  if (verrouille) return { ...lu, repriseChiffrement: false, repriseEnAttente: enClair };
  return { ...lu, repriseChiffrement: await enClair };
}

function rienLu(serveurWifi: StatutServeurWifi | null): Omit<Demarrage, "cle"> {
  return { comptes: [], compteCourant: null, verrouille: false, raison: "", structure: fusionnerStructure(null), invitations: [], serveurWifi, comptesModules: null, chiffrementRequis: false, repriseChiffrement: false };
}

/**
 * Drawing the loading text costs a whole frame (about as much as drawing the first screen on a
 * machine without graphics acceleration): the first render waits this long for the reads, so
 * that when they answer in time the first frame is the first screen itself.
 */
export const ATTENTE_PREMIER_RENDU_MS = 400;

export interface LecturesAuChargement {
  /** The reads for a mount: the first takes those begun at load, a later one ("Réessayer") reads afresh. */
  prendre(): Promise<Demarrage>;
  /** The result of the reads begun at load once they have answered, until a mount takes them. */
  dejaLu(): Demarrage | undefined;
  /** Resolves when the reads begun at load have answered (or failed), or after `ms` at most. */
  attendre(ms: number): Promise<void>;
}

/** Begins the start-up reads at once, before anything is mounted. */
export function lecturesAuChargement(lire: () => Promise<Demarrage>): LecturesAuChargement {
  let enCours: Promise<Demarrage> | null = lire();
  let lu: Demarrage | undefined;
  const premieres = enCours;
  // The mount shows a failure itself; here it only ends the wait.
  const reponse = premieres.then(
    (valeur) => {
      if (enCours === premieres) lu = valeur;
    },
    () => undefined,
  );
  return {
    prendre() {
      const lectures = enCours ?? lire();
      enCours = null;
      lu = undefined;
      return lectures;
    },
    dejaLu: () => lu,
    attendre(ms) {
      let minuterie: ReturnType<typeof setTimeout> | undefined;
      const delai = new Promise<void>((resoudre) => (minuterie = setTimeout(resoudre, ms)));
      return Promise.race([reponse, delai]).finally(() => clearTimeout(minuterie));
    },
  };
}
