/** Test support: the real host program (build/okavix-cmd) with its collaboration server on 127.0.0.1. */
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import type { StatutServeurWifi } from "../../native/index.ts";
import type { HoteSynchro } from "./cycleSynchro.ts";
import type { HotePartage } from "./partage.ts";

// OKAVIX_CMD names another build of the command tool (a helper's own build directory).
const OKAVIX_CMD = process.env.OKAVIX_CMD ?? join(import.meta.dirname, "..", "..", "..", "build", "okavix-cmd");

export function portLibre(): Promise<number> {
  return new Promise((resolve, reject) => {
    const serveur = createServer();
    serveur.once("error", reject);
    serveur.listen(0, "127.0.0.1", () => {
      const adresse = serveur.address();
      serveur.close(() => resolve(typeof adresse === "object" && adresse ? adresse.port : 0));
    });
  });
}

/** What a test needing the built host says when it is missing, rather than a parse error. */
export function verifierProgrammeHote(chemin = OKAVIX_CMD): void {
  if (!existsSync(chemin)) {
    throw new Error(`Programme hôte introuvable : ${chemin}. Construisez-le avec « make build » à la racine du projet (ou donnez le chemin d'un autre build dans OKAVIX_CMD).`);
  }
}

/** The key the owner's window hands over once started (any 32 bytes): every program started here gets it first. */
export const CLE_ETAT_ESSAI = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

export interface OptionsHoteReel {
  /**
   * False: the state key is not handed over at start, as when the keyring could not open the data key
   * or the database is not encrypted yet; `remettreCle` hands it over later.
   */
  cleAuDepart?: boolean;
}

/**
 * The real host program, driven one JSON line at a time, with its state kept in a folder of its
 * own (a temporary one, or `dossier` to start again on what an earlier run left).
 */
export class HoteReel {
  private readonly processus: ChildProcessWithoutNullStreams;
  private readonly lignes: AsyncIterator<string>;
  private erreurs = "";
  // The state key's hand-over, sent first: the error it met, if any, fails every later call.
  private readonly cleRemise: Promise<unknown>;
  readonly dossier: string;

  constructor(dossier?: string, private readonly programme = OKAVIX_CMD, options: OptionsHoteReel = {}) {
    verifierProgrammeHote(programme);
    this.dossier = dossier ?? mkdtempSync(join(tmpdir(), "okavix-synchro-"));
    this.processus = spawn(programme, ["--ecoute-wifi", "127.0.0.1"], { env: { ...process.env, LOCALAPPDATA: this.dossier, XDG_DATA_HOME: this.dossier } });
    this.processus.stderr.on("data", (morceau: Buffer) => (this.erreurs = (this.erreurs + morceau.toString()).slice(-2000)));
    // Writing to a program that was killed fails the call (below), not the test process.
    this.processus.stdin.on("error", () => undefined);
    this.lignes = createInterface({ input: this.processus.stdout })[Symbol.asyncIterator]();
    this.cleRemise =
      options.cleAuDepart === false
        ? Promise.resolve(null)
        : this.envoyer("definir_cle_etat_wifi", { cleBase64: CLE_ETAT_ESSAI }).then(
            () => null,
            (erreur: unknown) => erreur,
          );
  }

  /** Hands the state key over now, as the owner's window does once its data key is installed. */
  remettreCle(): Promise<unknown> {
    return this.appel("definir_cle_etat_wifi", { cleBase64: CLE_ETAT_ESSAI });
  }

  get enVie(): boolean {
    return this.processus.exitCode === null && this.processus.signalCode === null;
  }

  /** The command's answer as the window's invoke function gives it (JSON answers as text). */
  async appelBrut(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    const echecCle = await this.cleRemise;
    if (echecCle) throw echecCle;
    return this.envoyer(cmd, args);
  }

  private async envoyer(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    this.processus.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    const { value, done } = await this.lignes.next();
    if (done || value === undefined) {
      throw new Error(`${this.programme} s'est arrêté sans répondre à « ${cmd} »${this.erreurs ? ` : ${this.erreurs.trim()}` : "."}`);
    }
    const sortie = JSON.parse(String(value)) as { ok?: unknown; err?: string };
    if (sortie.err !== undefined) throw new Error(sortie.err);
    return sortie.ok;
  }

  async appel(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    const brut = await this.appelBrut(cmd, args);
    return typeof brut === "string" ? JSON.parse(brut) : brut;
  }

  partage(port: number): HotePartage {
    return {
      natif: () => true,
      demarrer: async (snapshotJson) => (await this.appel("demarrer_serveur_wifi", { port, snapshotJson })) as StatutServeurWifi,
      arreter: () => this.appel("arreter_serveur_wifi"),
      etat: async () => (await this.appel("etat_serveur_wifi")) as StatutServeurWifi,
    };
  }

  synchro(): HoteSynchro {
    return {
      tirer: async () => (await this.appel("tirer_mutations_wifi")) as never,
      confirmer: (lot) => this.appel("confirmer_mutations_wifi", { lot: String(lot) }),
      publier: async (snapshotJson) => (await this.appel("maj_snapshot_wifi", { snapshotJson })) as never,
      publierDifference: async (base, differenceJson) => (await this.appel("maj_difference_wifi", { base, differenceJson })) as never,
    };
  }

  /** Ends the program at once, as a crash or a power cut would; its folder stays for the next start. */
  async tuer(): Promise<void> {
    if (this.processus.exitCode !== null || this.processus.signalCode !== null) return;
    const fin = new Promise<void>((resolve) => this.processus.once("exit", () => resolve()));
    this.processus.kill("SIGKILL");
    await fin;
  }

  fermer(garderDossier = false): void {
    this.processus.stdin.end();
    this.processus.kill();
    if (!garderDossier) rmSync(this.dossier, { recursive: true, force: true });
  }
}

export async function api(base: string, chemin: string, corps: unknown, token = ""): Promise<Record<string, unknown>> {
  const reponse = await fetch(`${base}${chemin}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(corps),
    signal: AbortSignal.timeout(5000),
  });
  return (await reponse.json()) as Record<string, unknown>;
}
