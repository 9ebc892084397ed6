// The collaboration server seen from a real browser (Chromium): reached by its IP address and by this
// machine's host name, alone and with ".local", it serves the API and the application; reached under a
// foreign name, as a web page that points its own name at this machine would reach it, it serves
// neither. Every name is mapped to 127.0.0.1 inside the browser; the server listens there only.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync } from "node:fs";
import { hostname } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  DOSSIER_BUILD,
  attendrePage,
  demarrerChromium,
  homeTemporaire,
  portLibre,
  toutArreter,
  type Navigateur,
} from "./harness";

const OKAVIX_CMD = process.env.OKAVIX_CMD ?? join(DOSSIER_BUILD, "okavix-cmd");
const MACHINE = hostname().toLowerCase();
const ETRANGER = "site-etranger.example";

let commande: ChildProcessWithoutNullStreams;
let navigateur: Navigateur;
let port = 0;

/** Starts okavix-cmd with the server on 127.0.0.1 only, and gives the port it listens on. */
async function demarrerServeur(): Promise<number> {
  if (!existsSync(OKAVIX_CMD)) throw new Error(`${OKAVIX_CMD} is missing: run make build`);
  const home = homeTemporaire();
  commande = spawn(OKAVIX_CMD, ["--ecoute-wifi", "127.0.0.1"], {
    env: { PATH: process.env.PATH, HOME: home, XDG_DATA_HOME: join(home, ".local", "share") },
  });
  const lignes = createInterface({ input: commande.stdout })[Symbol.asyncIterator]();
  const snapshot = { structure: { nomOrganisme: "Clinique juridique du quartier" }, comptes: [], tables: {} };
  commande.stdin.write(
    `${JSON.stringify({ cmd: "demarrer_serveur_wifi", args: { port: await portLibre(), snapshotJson: JSON.stringify(snapshot) } })}\n`,
  );
  const { value } = await lignes.next();
  const statut = JSON.parse(JSON.parse(String(value)).ok) as { port: number; actif: boolean };
  expect(statut.actif).toBe(true);
  return statut.port;
}

/** The text the browser shows for an address (a JSON answer is shown as text in a pre element). */
async function texteDe(adresse: string): Promise<string> {
  await navigateur.url(adresse);
  return navigateur.execute(() => document.querySelector("pre")?.textContent ?? document.body?.innerText ?? "");
}

beforeAll(async () => {
  port = await demarrerServeur();
  const regles = [MACHINE, `${MACHINE}.local`, ETRANGER].map((nom) => `MAP ${nom} 127.0.0.1`).join(", ");
  navigateur = await demarrerChromium({ arguments: [`--host-resolver-rules=${regles}`] });
});

afterAll(async () => {
  await toutArreter();
  if (commande && commande.exitCode === null) {
    const fin = new Promise((ok) => commande.once("exit", ok));
    commande.stdin.end();  // okavix-cmd ends with its input
    const minuterie = setTimeout(() => commande.kill("SIGKILL"), 5000);
    await fin;
    clearTimeout(minuterie);
  }
});

describe("serveur de collaboration dans un navigateur", () => {
  it.each([
    ["adresse IP", () => `http://127.0.0.1:${port}`],
    ["nom de la machine", () => `http://${MACHINE}:${port}`],
    ["nom de la machine en .local", () => `http://${MACHINE}.local:${port}`],
  ])("sert l'API et l'application par %s", async (_, base) => {
    const info = JSON.parse(await texteDe(`${base()}/api/wifi/info`)) as Record<string, unknown>;
    expect(info).toMatchObject({ mode_principal: true, structure_nom: "Clinique juridique du quartier" });

    await navigateur.url(`${base()}/rejoindre-equipe?invite=123456`);
    await attendrePage(navigateur);
    expect(await navigateur.execute(() => document.querySelector('meta[name="okavix-wifi-host"]') !== null)).toBe(true);
    // The page's own JSON requests go through (same origin, JSON content type).
    const reponse = await navigateur.execute(async () => {
      const r = await fetch("/api/wifi/login", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ identifiant: "personne", pin_hash_hex: "0" }),
      });
      return { statut: r.status, corps: (await r.json()) as { erreur?: string } };
    });
    expect(reponse).toEqual({ statut: 401, corps: { ok: false, erreur: "Identifiant introuvable sur l'appareil maître." } });
  });

  it("refuse l'API et l'application sous un nom étranger", async () => {
    for (const chemin of ["/api/wifi/info", "/", "/rejoindre-equipe?invite=123456"]) {
      const texte = await texteDe(`http://${ETRANGER}:${port}${chemin}`);
      expect(JSON.parse(texte)).toEqual({ ok: false, erreur: "Nom d'hôte non reconnu par l'appareil maître." });
    }
  });
});
