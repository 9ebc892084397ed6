/**
 * The owner's synchronisation cycle: apply what waits from an earlier pull, pull the accepted
 * changes of colleagues, apply them, confirm the batch to the host once every change of it is
 * committed (the host offers it again until then, also after a restart), then publish the
 * office's snapshot: the whole of it first, then only what changed since the last publish the host
 * took (the host asks for a whole one again when it does not hold that one). Cycles never overlap; nothing is published while part of a batch waits, so
 * the host's copy never hides a change that the owner's database does not hold yet.
 */
import { marquerChanges, prendreChangements } from "../../data/index.ts";
import type { ResultatDifference, ResultatSnapshot, ResultatTirage, SessionWifi } from "../../native/index.ts";
import { confirmerMutationsWifi, majDifferenceWifi, majSnapshotWifi, tirerMutationsWifi } from "../../native/index.ts";
import { appliquerLot, type BilanApplication } from "./appliquerLot.ts";
import { construireDifference } from "./differencePublication.ts";
import { ajouterConflits } from "./fileConflits.ts";
import { lireLotEnAttente, lotDepuisTirage, lotVide } from "./lotTire.ts";
import { oublierOperationsAppliquees } from "./operationsAppliquees.ts";
import { construireSnapshotEtParties, type PartiesSnapshot, type SecoursEcran } from "./snapshot.ts";

export const INTERVALLE_CYCLE_MS = 2000;

export interface HoteSynchro {
  tirer(): Promise<ResultatTirage>;
  /** The pulled batch `lot` is stored (a host without it hands each change out only once). */
  confirmer?(lot: number): Promise<unknown>;
  publier(snapshotJson: string): Promise<ResultatSnapshot>;
  /**
   * Publishes what changed since the publish named `base` (the whole snapshot when `base` is empty);
   * null when the host cannot (then `publier`). A host without it always gets the whole snapshot.
   */
  publierDifference?(base: string, differenceJson: string): Promise<ResultatDifference | null>;
}

export const HOTE_SYNCHRO_NATIF: HoteSynchro = {
  tirer: tirerMutationsWifi,
  confirmer: confirmerMutationsWifi,
  publier: majSnapshotWifi,
  publierDifference: majDifferenceWifi,
};

/** The last publish the host took: its name, and the parts it held other than the records. */
interface PublicationTenue {
  base: string;
  parties: PartiesSnapshot;
}

/** Every row of a pulled batch counts as written: the host's copy of it is replaced by the stored one, applied or not. */
function marquerLot(mutations: readonly unknown[]): void {
  for (const mutation of mutations) {
    const m = mutation as { table?: unknown; id?: unknown; record?: { id?: unknown } } | null;
    const id = m?.record?.id ?? m?.id;
    if (typeof m?.table === "string" && typeof id === "string") marquerChanges(m.table, [id]);
  }
}

export interface SuiviSynchro {
  /** After each applied batch: what changed, so the screens can refresh. */
  apresApplication?(bilan: BilanApplication): void;
  /** Sessions and revision of each pull. */
  apresTirage?(sessions: SessionWifi[] | undefined, revision: number | undefined): void;
  /** What the snapshot falls back on when storage holds no invitations or identity. */
  secours?(): SecoursEcran;
}

export type IssueCycle = "deja_en_cours" | "lot_en_attente" | "tire" | "publie" | "erreur";

export class SynchroProprietaire {
  private enCours = false;
  private redemande = false;
  private courant: Promise<unknown> = Promise.resolve();
  private minuterie: ReturnType<typeof setInterval> | null = null;
  private publication: PublicationTenue | null = null;

  constructor(
    private readonly hote: HoteSynchro = HOTE_SYNCHRO_NATIF,
    private readonly suivi: SuiviSynchro = {},
  ) {}

  /** One cycle; a call while one runs asks for another right after it. */
  async cycle(): Promise<IssueCycle> {
    if (this.enCours) {
      this.redemande = true;
      return "deja_en_cours";
    }
    this.enCours = true;
    const fin = this.marquerCourant();
    try {
      let issue = await this.uneFois(true);
      // A change made during the cycle may be missing from what it published.
      for (let relances = 0; this.redemande && relances < 3 && issue === "publie"; relances++) {
        this.redemande = false;
        issue = await this.uneFois(true);
      }
      return issue;
    } finally {
      this.redemande = false;
      this.enCours = false;
      fin();
    }
  }

  /**
   * Pulls and applies without publishing, after waiting for a running cycle: the last pull once
   * the server has stopped, so that changes accepted just before the stop still arrive.
   */
  async tirerSansPublier(): Promise<IssueCycle> {
    for (let attente = 0; this.enCours && attente < 5; attente++) await this.courant;
    if (this.enCours) return "deja_en_cours";
    this.enCours = true;
    const fin = this.marquerCourant();
    try {
      return await this.uneFois(false);
    } finally {
      this.enCours = false;
      fin();
    }
  }

  private marquerCourant(): () => void {
    let fin: () => void = () => {};
    this.courant = new Promise<void>((resolve) => (fin = resolve));
    return fin;
  }

  /** After a local change: publish at once, through a whole cycle so that nothing waiting is hidden. */
  publierMaintenant(): Promise<IssueCycle> {
    return this.cycle();
  }

  armer(): void {
    if (this.minuterie !== null) return;
    this.minuterie = setInterval(() => void this.cycle(), INTERVALLE_CYCLE_MS);
  }

  desarmer(): void {
    if (this.minuterie !== null) clearInterval(this.minuterie);
    this.minuterie = null;
  }

  get arme(): boolean {
    return this.minuterie !== null;
  }

  /** The next publish is a whole one (the server was started again with a whole snapshot). */
  oublierPublication(): void {
    this.publication = null;
  }

  private async appliquer(lot: Parameters<typeof appliquerLot>[0], garderReste: boolean): Promise<boolean> {
    marquerLot(lot.mutations);
    const bilan = await appliquerLot(lot, garderReste);
    ajouterConflits(bilan.conflits);
    this.suivi.apresApplication?.(bilan);
    return !bilan.resteEnAttente;
  }

  private async uneFois(publier: boolean): Promise<IssueCycle> {
    try {
      const enAttente = await lireLotEnAttente();
      if (enAttente && !(await this.appliquer(enAttente, true))) return "lot_en_attente";
      const tirage = await this.hote.tirer();
      this.suivi.apresTirage?.(tirage.sessions, tirage.revision);
      const lot = lotDepuisTirage(tirage);
      const numeroLot = typeof tirage.lot === "number" && this.hote.confirmer ? tirage.lot : null;
      if (!lotVide(lot)) {
        if (!(await this.appliquer(lot, numeroLot === null))) return "lot_en_attente";
        // Only now, every change of the batch committed: the host may forget it.
        if (numeroLot !== null) {
          await this.hote.confirmer?.(numeroLot);
          await oublierOperationsAppliquees();
        }
      }
      if (!publier) return "tire";
      await this.publier();
      return "publie";
    } catch {
      return "erreur";
    }
  }

  /** The difference since the last publish the host took, else the whole snapshot. */
  private async publier(): Promise<void> {
    const secours = this.suivi.secours?.();
    // Taken before anything is read: a row written meanwhile stays for the next publish.
    const changements = prendreChangements();
    const tenue = this.publication;
    this.publication = null; // until this publish is taken, the next one is a whole one
    const { publierDifference } = this.hote;
    if (tenue && publierDifference) {
      const difference = await construireDifference(changements, tenue.parties, secours);
      if (difference) {
        const reponse = await publierDifference(tenue.base, difference.json);
        if (reponse?.ok && reponse.publication) {
          this.publication = { base: reponse.publication, parties: difference.parties };
          return;
        }
      }
    }
    const complet = await construireSnapshotEtParties(secours);
    const reponse = publierDifference ? await publierDifference("", complet.json) : null;
    if (reponse === null) {
      await this.hote.publier(complet.json);
      return;
    }
    if (reponse.ok && reponse.publication) this.publication = { base: reponse.publication, parties: complet.parties };
  }
}
