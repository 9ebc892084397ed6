/**
 * The owner's synchronisation cycle: apply what waits from an earlier pull, pull the accepted
 * changes of colleagues, apply them, confirm the batch to the host once every change of it is
 * committed (the host offers it again until then, also after a restart), then publish the
 * office's snapshot. Cycles never overlap; nothing is published while part of a batch waits, so
 * the host's copy never hides a change that the owner's database does not hold yet.
 */
import type { ResultatSnapshot, ResultatTirage, SessionWifi } from "../../native/index.ts";
import { confirmerMutationsWifi, majSnapshotWifi, tirerMutationsWifi } from "../../native/index.ts";
import { appliquerLot, type BilanApplication } from "./appliquerLot.ts";
import { ajouterConflits } from "./fileConflits.ts";
import { lireLotEnAttente, lotDepuisTirage, lotVide } from "./lotTire.ts";
import { oublierOperationsAppliquees } from "./operationsAppliquees.ts";
import { construireSnapshot, type SecoursEcran } from "./snapshot.ts";

export const INTERVALLE_CYCLE_MS = 2000;

export interface HoteSynchro {
  tirer(): Promise<ResultatTirage>;
  /** The pulled batch `lot` is stored (a host without it hands each change out only once). */
  confirmer?(lot: number): Promise<unknown>;
  publier(snapshotJson: string): Promise<ResultatSnapshot>;
}

export const HOTE_SYNCHRO_NATIF: HoteSynchro = { tirer: tirerMutationsWifi, confirmer: confirmerMutationsWifi, publier: majSnapshotWifi };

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

  private async appliquer(lot: Parameters<typeof appliquerLot>[0], garderReste: boolean): Promise<boolean> {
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
      await this.hote.publier(await construireSnapshot(this.suivi.secours?.()));
      return "publie";
    } catch {
      return "erreur";
    }
  }
}
