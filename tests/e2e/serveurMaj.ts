// The update tests' stand-in for the maker's update server: a real HTTPS server on 127.0.0.1 with
// a certificate authority made by openssl for this run, and a folder put first on PATH holding a
// "curl" that runs the real curl with the update host names sent to that server and that authority
// trusted (logging every run). Also makes a signed manifest and a stand-in installer.
import { execFileSync } from "node:child_process";
import { createHash, createPrivateKey, sign } from "node:crypto";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:https";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { DOSSIER_BUILD, type Navigateur } from "./harness.ts";

const CONFIG = JSON.parse(readFileSync(join(import.meta.dirname, "..", "..", "config", "build.json"), "utf8")) as {
  serveurMiseAJour: { hotes: string[] };
};
export const HOTES_MAJ = CONFIG.serveurMiseAJour.hotes;

/** The first program of that name on PATH. */
function chercher(nom: string): string {
  for (const dossier of (process.env.PATH ?? "").split(":")) {
    if (dossier && existsSync(join(dossier, nom))) return join(dossier, nom);
  }
  throw new Error(`${nom} not found on PATH`);
}

export interface ServeurMaj {
  dossier: string;
  /** Put first on PATH for the program: its curl reaches this server. */
  bin: string;
  port: number;
  /** Files served under /fichiers/NAME. */
  fichiers: string;
  /** The argument list of every curl run so far. */
  appelsCurl(): string[][];
  /** The manifest the first manifest address answers. */
  definirManifeste(manifeste: object): void;
  arreter(): Promise<void>;
}

export async function demarrerServeurMaj(): Promise<ServeurMaj> {
  const dossier = mkdtempSync(join(tmpdir(), "okavix-maj-e2e-"));
  const bin = join(dossier, "bin");
  const fichiers = join(dossier, "fichiers");
  mkdirSync(bin);
  mkdirSync(fichiers);
  const d = (nom: string) => join(dossier, nom);
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  execFileSync("openssl", ["req", "-x509", ...ec, "-keyout", d("ca.key"), "-out", d("ca.pem"), "-days", "2", "-subj", "/CN=Autorite de test OKAVIX",
    "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"], { stdio: "ignore" });
  execFileSync("openssl", ["req", ...ec, "-keyout", d("serveur.key"), "-out", d("serveur.csr"), "-subj", `/CN=${HOTES_MAJ[0]}`], { stdio: "ignore" });
  writeFileSync(d("ext.cnf"), `subjectAltName=${HOTES_MAJ.map((h) => `DNS:${h}`).join(",")}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n`);
  execFileSync("openssl", ["x509", "-req", "-in", d("serveur.csr"), "-CA", d("ca.pem"), "-CAkey", d("ca.key"), "-CAcreateserial",
    "-out", d("serveur.pem"), "-days", "2", "-extfile", d("ext.cnf")], { stdio: "ignore" });

  let manifeste = "{}";
  const serveur: Server = createServer({ key: readFileSync(d("serveur.key")), cert: readFileSync(d("serveur.pem")) }, (req, res) => {
    const url = req.url ?? "/";
    if (url.startsWith("/wp-json/okavix/v2/update/manifest")) {
      res.writeHead(200, { "Content-Type": "application/json" }).end(manifeste);
    } else if (url.startsWith("/index.php?rest_route=")) {
      res.writeHead(503, { "Content-Type": "text/plain" }).end("Service indisponible");
    } else if (url.startsWith("/fichiers/") && existsSync(join(fichiers, url.slice("/fichiers/".length)))) {
      res.writeHead(200, { "Content-Type": "application/octet-stream" }).end(readFileSync(join(fichiers, url.slice("/fichiers/".length))));
    } else {
      res.writeHead(404).end("absent");
    }
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  const port = (serveur.address() as AddressInfo).port;

  const journal = d("appels-curl.jsonl");
  const rediriger = HOTES_MAJ.map((h) => `'--connect-to', '${h}:443:127.0.0.1:${port}'`).join(", ");
  writeFileSync(
    join(bin, "curl"),
    `#!/usr/bin/python3\nimport json, os, sys\nwith open('${journal}', 'a') as f:\n    f.write(json.dumps(sys.argv[1:]) + '\\n')\n` +
      `os.execv('${chercher("curl")}', ['curl', ${rediriger}, '--cacert', '${d("ca.pem")}'] + sys.argv[1:])\n`,
  );
  chmodSync(join(bin, "curl"), 0o755);

  let arrete = false;
  return {
    dossier,
    bin,
    port,
    fichiers,
    appelsCurl: () => (existsSync(journal) ? readFileSync(journal, "utf8").trim().split("\n").filter(Boolean).map((l) => JSON.parse(l) as string[]) : []),
    definirManifeste: (m) => (manifeste = JSON.stringify(m)),
    async arreter() {
      if (arrete) return;
      arrete = true;
      serveur.closeAllConnections();
      await new Promise<void>((ok) => serveur.close(() => ok()));
    },
  };
}

/** Removes the server's folder (after the program is closed). */
export function nettoyerServeurMaj(serveur: ServeurMaj): void {
  rmSync(serveur.dossier, { recursive: true, force: true });
}

/**
 * A stand-in update for Linux: a file with our Debian package's signature (an "ar" archive whose
 * first member is debian-binary), written to `destination`.
 */
export function ecrirePaquetDebian(destination: string): Buffer {
  const entete = "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n";
  const paquet = Buffer.alloc(4096, "x");
  paquet.write(entete, 0, "latin1");
  writeFileSync(destination, paquet);
  return paquet;
}

/**
 * A recording opener in `bin`: the program hands a verified Linux update to the system's opener
 * (xdg-open), which writes the one argument it received into `temoin`.
 */
export function ecrireOuvreur(bin: string, temoin: string): void {
  writeFileSync(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s' "$1" > '${temoin}.tmp'\nmv '${temoin}.tmp' '${temoin}'\n`);
  chmodSync(join(bin, "xdg-open"), 0o755);
}

/** The throwaway signing keys the test build trusts (made by `make build` in build/). */
function clePriveeEssai(): string {
  const fichier = join(DOSSIER_BUILD, "cles-maj-essai.json");
  if (!existsSync(fichier)) throw new Error(`${fichier} is missing: run make build`);
  return (JSON.parse(readFileSync(fichier, "utf8")) as { privee: string }[])[0].privee;
}

export function sha256Hex(octets: Buffer): string {
  return createHash("sha256").update(octets).digest("hex");
}

/** A certified manifest for `version`, signed with the test build's first throwaway key. */
export function manifesteSigne(champs: { latest_version: string; version_code: number; sha256_binaire: string; download_url: string; size_bytes: number; platform: string }): object {
  const texte = ["jurivex", champs.latest_version, String(champs.version_code), champs.sha256_binaire].join("|");
  const signature = sign(null, Buffer.from(texte, "utf8"), createPrivateKey(clePriveeEssai())).toString("base64url");
  return { ok: true, slug: "jurivex", statut_certification: "CERTIFIEE_100_POURCENT", signature_ed25519_v2: signature, ...champs };
}

/**
 * A browser without the desktop host asks for the manifest with the page's own fetch: that fetch
 * answers `manifeste` for the update server's addresses, so nothing leaves the machine. Lasts
 * until the page reloads.
 */
export async function offrirManifesteALaPage(nav: Navigateur, manifeste: object): Promise<void> {
  await nav.execute(
    (hotes: string[], texte: string) => {
      const origine = window.fetch.bind(window);
      window.fetch = (entree: RequestInfo | URL, options?: RequestInit) => {
        const url = String(entree instanceof Request ? entree.url : entree);
        if (hotes.some((h) => url.startsWith(`https://${h}/`))) {
          return Promise.resolve(new Response(texte, { status: 200, headers: { "Content-Type": "application/json" } }));
        }
        return origine(entree, options);
      };
    },
    HOTES_MAJ,
    JSON.stringify(manifeste),
  );
}
