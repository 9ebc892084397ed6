// End-to-end harness: the real desktop window under Xvfb through WebKitWebDriver, and Debian's
// Chromium through chromedriver as a colleague's browser, both driven with WebdriverIO.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { AddressInfo, createServer as createNetServer } from "node:net";
import { hostname, tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { remote } from "webdriverio";

export const RACINE = resolve(import.meta.dirname, "..", "..");
export const DOSSIER_BUILD = join(RACINE, "build");
export const PROGRAMME = join(DOSSIER_BUILD, "okavix");
export const DIST = join(RACINE, "dist");
export const DOSSIER_CAPTURES = join(DOSSIER_BUILD, "screenshots");
/** Runs a command in a private D-Bus session with an unlocked throwaway keyring (the window's key store). */
const TROUSSEAU_ESSAI = join(RACINE, "scripts", "trousseau-essai.sh");

export type Navigateur = WebdriverIO.Browser;

/** This machine's host name, as colleagues' browsers on the office network name the owner device. */
export const NOM_MACHINE = hostname().toLowerCase();
/** WebKitGTK's own small browser: the WebKit engine that iPhones run, driven by WebKitWebDriver. */
export const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
/** A phone's screen in CSS pixels. */
export const TELEPHONE = { largeur: 390, hauteur: 844 } as const;
const AGENT_ANDROID =
  "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Mobile Safari/537.36";

const arreteurs: (() => Promise<void>)[] = [];

/** Stops everything the harness started (call from afterAll). */
export async function toutArreter(): Promise<void> {
  while (arreteurs.length) {
    const arreter = arreteurs.pop()!;
    await arreter().catch(() => {});
  }
}

export async function portLibre(): Promise<number> {
  return new Promise((ok, ko) => {
    const s = createNetServer();
    s.once("error", ko);
    s.listen(0, "127.0.0.1", () => {
      const port = (s.address() as AddressInfo).port;
      s.close(() => ok(port));
    });
  });
}

/** Stops a process, or with `groupe` its whole process group (a process started with `detached`). */
function arreterProcessus(p: ChildProcess, groupe = false): Promise<void> {
  const signaler = (signal: NodeJS.Signals) => {
    try {
      if (groupe && p.pid !== undefined) process.kill(-p.pid, signal);
      else p.kill(signal);
    } catch {
      // already gone
    }
  };
  return new Promise((ok) => {
    if (p.exitCode !== null || p.signalCode !== null) {
      if (groupe) signaler("SIGKILL");  // what the group leader left running
      return ok();
    }
    const minuterie = setTimeout(() => signaler("SIGKILL"), 3000);
    p.once("exit", () => {
      clearTimeout(minuterie);
      if (groupe) signaler("SIGKILL");
      ok();
    });
    signaler("SIGTERM");
  });
}

async function attendrePort(port: number, delaiMs = 20000): Promise<void> {
  const fin = Date.now() + delaiMs;
  while (Date.now() < fin) {
    try {
      const r = await fetch(`http://127.0.0.1:${port}/status`);
      if (r.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`driver on port ${port} did not start`);
}

let affichage: Promise<string> | null = null;

/** One Xvfb display for the whole test file (started on first use). */
export function affichageVirtuel(): Promise<string> {
  affichage ??= new Promise((ok, ko) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1400x900x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    });
    let sortie = "";
    xvfb.stdio[3]!.on("data", (d: Buffer) => {
      sortie += d.toString();
      if (sortie.includes("\n")) ok(`:${sortie.trim()}`);
    });
    xvfb.once("error", ko);
    xvfb.once("exit", (code) => ko(new Error(`Xvfb exited with ${code}`)));
    arreteurs.push(async () => {
      affichage = null;
      await arreterProcessus(xvfb);
    });
  });
  return affichage;
}

/** A fresh temporary HOME, removed at the end. */
export function homeTemporaire(): string {
  const home = mkdtempSync(join(tmpdir(), "okavix-e2e-"));
  arreteurs.push(async () => rmSync(home, { recursive: true, force: true }));
  return home;
}

export interface SessionBureau {
  navigateur: Navigateur;
  affichage: string;
  home: string;
  /** The process group of the driver, the window and its WebKit processes. */
  groupe: number;
  /** Closes the window and its driver. */
  fermer(): Promise<void>;
}

/** A WebKit program's environment with every user folder inside `home`, on the given display. */
function environnementIsole(home: string, display: string): NodeJS.ProcessEnv {
  return {
    PATH: process.env.PATH,
    HOME: home,
    DISPLAY: display,
    XDG_DATA_HOME: join(home, ".local", "share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_RUNTIME_DIR: home,
    LANG: "fr_FR.UTF-8",
    TMPDIR: tmpdir(),
    // "Imprimer" prints to this file (the window's print operation, written as PDF): no dialog ever blocks a run.
    OKAVIX_IMPRESSION_FICHIER: fichierImpression(home),
  };
}

/** Where the desktop window of a session with this HOME prints. */
export function fichierImpression(home: string): string {
  return join(home, "impression.pdf");
}

/**
 * Starts the real desktop program under Xvfb through WebKitWebDriver, with the given HOME and any
 * further environment (OKAVIX_ECOUTE_WIFI=127.0.0.1 keeps its collaboration server on loopback).
 * A benchmark may start another build of the program instead.
 */
export async function demarrerBureau(home: string, envEnPlus: NodeJS.ProcessEnv = {}, programme = PROGRAMME): Promise<SessionBureau> {
  if (!existsSync(programme)) throw new Error(`${programme} is missing: run make build`);
  const display = await affichageVirtuel();
  const port = await portLibre();
  const env: NodeJS.ProcessEnv = { ...environnementIsole(home, display), ...envEnPlus };
  // The driver, and the window it starts, run with a keyring of this HOME (the system's key store),
  // all in one process group so that closing stops the bus and the keyring daemon too.
  const pilote = spawn(TROUSSEAU_ESSAI, ["--home", home, "WebKitWebDriver", `--port=${port}`, "--host=127.0.0.1"], {
    env,
    stdio: "ignore",
    detached: true,
  });
  let ferme = false;
  const fermerPilote = () => arreterProcessus(pilote, true);
  arreteurs.push(fermerPilote);
  await attendrePort(port);
  const navigateur = await remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    connectionRetryCount: 1,
    capabilities: {
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": { binary: programme, args: [] },
    } as WebdriverIO.Capabilities,
  });
  await attendrePage(navigateur);
  return {
    navigateur,
    affichage: display,
    home,
    groupe: pilote.pid!,
    async fermer() {
      if (ferme) return;
      ferme = true;
      await navigateur.deleteSession().catch(() => {});
      await webkitTermine(pilote);
      await fermerPilote();
    },
  };
}

/**
 * Waits (at most 10 s) until the window's WebKit processes in the driver's group have ended by
 * themselves: they write what the page stored (its local storage among it) as they close, and the
 * group is then stopped as a whole.
 */
async function webkitTermine(pilote: ChildProcess): Promise<void> {
  if (pilote.pid === undefined) return;
  const fin = Date.now() + 10000;
  while (Date.now() < fin) {
    let noms = "";
    try {
      noms = execFileSync("ps", ["-o", "comm=", "-g", String(pilote.pid)], { encoding: "utf8" });
    } catch {
      return;  // no process left in the group
    }
    if (!/WebKit|okavix/.test(noms)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Waits until the front end has rendered into its root element. */
export async function attendrePage(navigateur: Navigateur): Promise<void> {
  await navigateur.waitUntil(
    async () => navigateur.execute(() => (document.getElementById("root")?.childElementCount ?? 0) > 0),
    { timeout: 20000, timeoutMsg: "the front end did not render" },
  );
}

/** Serves the front-end build on 127.0.0.1, as a colleague's browser would receive it. */
export async function servirDist(): Promise<{ url: string; port: number }> {
  const serveur: Server = createServer((req, res) => {
    const chemin = normalize(decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    let fichier = join(DIST, chemin);
    if (!fichier.startsWith(DIST) || !existsSync(fichier) || statSync(fichier).isDirectory()) {
      fichier = join(DIST, "index.html");
    }
    const types: Record<string, string> = {
      ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
      ".svg": "image/svg+xml", ".png": "image/png", ".ico": "image/vnd.microsoft.icon",
    };
    res.writeHead(200, { "Content-Type": types[extname(fichier)] ?? "application/octet-stream" });
    createReadStream(fichier).pipe(res);
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  arreteurs.push(() => new Promise((ok) => serveur.close(() => ok())));
  const port = (serveur.address() as AddressInfo).port;
  return { url: `http://127.0.0.1:${port}/`, port };
}

export interface OptionsChromium {
  largeur?: number;
  hauteur?: number;
  /** More command-line switches (for example host resolver rules). */
  arguments?: string[];
  /** The user-agent text of the emulated phone (phone sizes only). */
  agent?: string;
}

/** Starts Debian's Chromium (headless, fresh profile) through chromedriver. */
export async function demarrerChromium(options: OptionsChromium = {}): Promise<Navigateur> {
  const port = await portLibre();
  const profil = mkdtempSync(join(tmpdir(), "okavix-chromium-"));
  const pilote = spawn("chromedriver", [`--port=${port}`, "--allowed-ips=127.0.0.1"], { stdio: "ignore" });
  arreteurs.push(async () => {
    await arreterProcessus(pilote);
    rmSync(profil, { recursive: true, force: true });
  });
  await attendrePort(port);
  const largeur = options.largeur ?? 1200;
  const hauteur = options.hauteur ?? 800;
  const navigateur = await remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    capabilities: {
      browserName: "chrome",
      "wdio:enforceWebDriverClassic": true,
      "goog:chromeOptions": {
        binary: "/usr/bin/chromium",
        args: [
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          `--user-data-dir=${profil}`,
          `--window-size=${largeur},${hauteur}`,
          ...(options.arguments ?? []),
        ],
        // Headless windows are never narrower than 500 px: phone sizes need the device metrics.
        ...(largeur < 500
          ? { mobileEmulation: { deviceMetrics: { width: largeur, height: hauteur, pixelRatio: 1 }, ...(options.agent ? { userAgent: options.agent } : {}) } }
          : {}),
      },
    } as WebdriverIO.Capabilities,
  });
  arreteurs.push(() => navigateur.deleteSession().catch(() => {}));
  return navigateur;
}

/**
 * A colleague's Android phone: Chromium at 390 × 844 that resolves this machine's host name to
 * 127.0.0.1, so pages reached by that name are plain http on a non-loopback name, not a secure
 * context, as on an office network.
 */
export function demarrerTelephoneChromium(argumentsEnPlus: string[] = []): Promise<Navigateur> {
  return demarrerChromium({
    ...TELEPHONE,
    agent: AGENT_ANDROID,
    arguments: [`--host-resolver-rules=MAP ${NOM_MACHINE} 127.0.0.1`, ...argumentsEnPlus],
  });
}

/**
 * WebKitGTK's MiniBrowser through WebKitWebDriver, on the same virtual display as the desktop
 * window, with its own temporary HOME. The host name must resolve to this machine through the
 * system's resolver (/etc/hosts), since this browser takes no resolver rules.
 */
export async function demarrerMiniBrowser(): Promise<Navigateur> {
  const display = await affichageVirtuel();
  const home = homeTemporaire();
  const port = await portLibre();
  const env = environnementIsole(home, display);
  const pilote = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env, stdio: "ignore" });
  arreteurs.push(() => arreterProcessus(pilote));
  await attendrePort(port);
  const navigateur = await remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    connectionRetryCount: 1,
    capabilities: {
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
    } as WebdriverIO.Capabilities,
  });
  arreteurs.push(() => navigateur.deleteSession().catch(() => {}));
  await navigateur.setWindowSize(TELEPHONE.largeur, TELEPHONE.hauteur).catch(() => {});
  return navigateur;
}

/** Chromium at the given size, showing the page at `url` once the front end has rendered. */
export async function ouvrirDansChromium(url: string, options: OptionsChromium = {}): Promise<Navigateur> {
  const navigateur = await demarrerChromium(options);
  await navigateur.url(url);
  await attendrePage(navigateur);
  return navigateur;
}

/** Saves a screenshot of the page under build/screenshots/ (never committed). */
export async function capturer(navigateur: Navigateur, nom: string): Promise<string> {
  // Let colour transitions settle, so the picture shows the screen as a person sees it.
  await navigateur.pause(400);
  mkdirSync(DOSSIER_CAPTURES, { recursive: true });
  const chemin = join(DOSSIER_CAPTURES, `${nom}.png`);
  writeFileSync(chemin, Buffer.from(await navigateur.takeScreenshot(), "base64"));
  return chemin;
}

/** Screenshot of the whole X display, as a person would see the real window. */
export async function capturerEcran(affichage: string, nom: string): Promise<string> {
  mkdirSync(DOSSIER_CAPTURES, { recursive: true });
  const chemin = join(DOSSIER_CAPTURES, `${nom}.png`);
  await executer("import", ["-display", affichage, "-window", "root", chemin]);
  return chemin;
}

/** Runs a program and gives its standard output (for X tools such as xwininfo). */
export function executer(programme: string, args: string[], env: NodeJS.ProcessEnv = {}): Promise<string> {
  return new Promise((ok, ko) => {
    const p = spawn(programme, args, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] });
    let sortie = "";
    p.stdout!.on("data", (d: Buffer) => (sortie += d.toString()));
    p.once("error", ko);
    p.once("exit", () => ok(sortie));
  });
}
