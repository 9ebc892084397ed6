/**
 * The reads of the start-up sequence: accounts, who is signed in, the organisation identity, the
 * invitations, the collaboration server's state and, for a resumed session, the per-module
 * counts. A plain promise, so the entry point can begin them before the first render.
 */
import type { Compte } from "../access/compte.ts";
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
}

export async function lireDemarrage(services: ServicesCoquille): Promise<Demarrage> {
  // Independent reads, asked together; the host answers for its server meanwhile.
  const etatServeur = supportNatif() ? etatServeurWifi() : Promise.resolve(null);
  // A first start has nothing to read: the set-up assistant shows without creating the database.
  if (await services.baseAbsente?.()) {
    return { comptes: [], compteCourant: null, verrouille: false, raison: "", structure: fusionnerStructure(null), invitations: [], serveurWifi: await etatServeur, comptesModules: null };
  }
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
  return { comptes, compteCourant, verrouille, raison, structure, invitations, serveurWifi, comptesModules };
}
