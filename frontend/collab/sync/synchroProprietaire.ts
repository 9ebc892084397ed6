/**
 * The owner device's one synchronisation: a single cycle for the whole application, which
 * lives outside the screens so that locking the screen or changing screens never stops it,
 * and the sharing status that the server card shows.
 */
import { statutParDefaut, type StatutServeurWifi } from "../../native/index.ts";
import type { BilanApplication } from "./appliquerLot.ts";
import { reafficherConflitsGardes } from "./conflitsGardes.ts";
import { HOTE_SYNCHRO_NATIF, SynchroProprietaire, type IssueCycle } from "./cycleSynchro.ts";
import { basculerPartage, reprendrePartage, type DemandeBascule, type ResultatBascule } from "./partage.ts";

type Abonne<T> = (valeur: T) => void;

let statut: StatutServeurWifi = statutParDefaut();
const abonnesStatut = new Set<Abonne<StatutServeurWifi>>();
const abonnesApplication = new Set<Abonne<BilanApplication>>();

function definirStatut(nouveau: StatutServeurWifi): void {
  statut = nouveau;
  for (const abonne of abonnesStatut) abonne(statut);
}

export const SYNCHRO_PROPRIETAIRE = new SynchroProprietaire(HOTE_SYNCHRO_NATIF, {
  apresTirage(sessions, revision) {
    definirStatut({ ...statut, sessions: Array.isArray(sessions) ? sessions : statut.sessions, revision: typeof revision === "number" ? revision : statut.revision });
  },
  apresApplication(bilan) {
    for (const abonne of abonnesApplication) abonne(bilan);
  },
});

export function statutPartage(): StatutServeurWifi {
  return statut;
}

/** Follows the sharing status (running state, address, connected sessions). */
export function abonnerStatutPartage(abonne: Abonne<StatutServeurWifi>): () => void {
  abonnesStatut.add(abonne);
  return () => abonnesStatut.delete(abonne);
}

/** Follows what each applied batch changed (records, accounts, invitations), to refresh screens. */
export function abonnerApplications(abonne: Abonne<BilanApplication>): () => void {
  abonnesApplication.add(abonne);
  return () => abonnesApplication.delete(abonne);
}

let reprise: Promise<void> | null = null;

/**
 * Once per application run on the owner device: shows the conflicts kept from before, then a
 * running server, and takes back its cycle.
 */
export function reprendrePartageProprietaire(): Promise<void> {
  reprise ??= reafficherConflitsGardes()
    .catch(() => undefined)
    .then(() => reprendrePartage(SYNCHRO_PROPRIETAIRE))
    .then(definirStatut)
    .catch(() => undefined);
  return reprise;
}

/** The toggle of the server card, on the current status. */
export async function basculerPartageProprietaire(demande: Omit<DemandeBascule, "statut">): Promise<ResultatBascule> {
  const resultat = await basculerPartage({ ...demande, statut }, SYNCHRO_PROPRIETAIRE);
  definirStatut(resultat.statut);
  return resultat;
}

/**
 * After a local change (a record, the identity, an account or an invitation): a cycle at once
 * while sharing runs, so colleagues see it and nothing waiting is hidden by the publish.
 */
export function synchroniserMaintenant(): Promise<IssueCycle | null> {
  return statut.actif ? SYNCHRO_PROPRIETAIRE.publierMaintenant() : Promise.resolve(null);
}
