/** Test support: the real host program (build/okavix-cmd) with its collaboration server on 127.0.0.1. */
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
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

/** The real host program, driven one JSON line at a time, with its state kept in a temporary folder. */
export class HoteReel {
  private readonly processus: ChildProcessWithoutNullStreams;
  private readonly lignes: AsyncIterator<string>;
  readonly dossier = mkdtempSync(join(tmpdir(), "okavix-synchro-"));

  constructor() {
    this.processus = spawn(OKAVIX_CMD, ["--ecoute-wifi", "127.0.0.1"], { env: { ...process.env, LOCALAPPDATA: this.dossier, XDG_DATA_HOME: this.dossier } });
    this.lignes = createInterface({ input: this.processus.stdout })[Symbol.asyncIterator]();
  }

  /** The command's answer as the window's invoke function gives it (JSON answers as text). */
  async appelBrut(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.processus.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    const { value } = await this.lignes.next();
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
      publier: async (snapshotJson) => (await this.appel("maj_snapshot_wifi", { snapshotJson })) as never,
    };
  }

  fermer(): void {
    this.processus.stdin.end();
    this.processus.kill();
    rmSync(this.dossier, { recursive: true, force: true });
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
