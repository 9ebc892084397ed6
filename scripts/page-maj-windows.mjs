#!/usr/bin/env node
// The updates screen's half of an update on Windows, for the Wine tests (the window itself cannot
// run there: no WebView2 runtime): the front end's own modules, loaded by Vite in Node, check for
// an update through the manifest addresses and have the host download, check and start the
// installer, exactly as the screen does; the host is okavix-cmd.exe under Wine (WINEPREFIX and
// the other settings come from the caller), answering the invoke function the page looks for.
//   page-maj-windows.mjs PROGRAM.exe TRUSTED_PUBLIC_KEY
// Prints one JSON object: the check's answer and, when it offers an update, the download's.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { pathToFileURL } from "node:url";

const [programme, clePublique] = process.argv.slice(2);
const front = join(import.meta.dirname, "..", "frontend");

/** okavix-cmd: one JSON call per line, answered in order. */
function demarrerHote(exe) {
  const processus = spawn("wine", [exe], { stdio: ["pipe", "pipe", "inherit"] });
  const enAttente = [];
  createInterface({ input: processus.stdout }).on("line", (ligne) => {
    const { ok, err } = JSON.parse(ligne);
    const appel = enAttente.shift();
    if (err !== undefined) appel.ko(err);
    else appel.ok(ok);
  });
  processus.on("exit", () => enAttente.splice(0).forEach((a) => a.ko("okavix-cmd s'est arrêté")));
  return {
    invoke: (cmd, args) =>
      new Promise((ok, ko) => {
        enAttente.push({ ok, ko });
        processus.stdin.write(JSON.stringify({ cmd, args }) + "\n");
      }),
    fermer: () => new Promise((fin) => (processus.on("exit", fin), processus.stdin.end())),
  };
}

const vite = await import(pathToFileURL(join(front, "node_modules", "vite", "dist", "node", "index.js")).href);
const serveur = await vite.createServer({
  root: front,
  configFile: false,
  logLevel: "error",
  appType: "custom",
  server: { middlewareMode: true, hmr: false, ws: false },
  optimizeDeps: { noDiscovery: true, include: [] },
});
const hote = demarrerHote(programme);
// Where the page finds the desktop host's invoke function.
globalThis.__OKAVIX__ = { core: { invoke: hote.invoke } };
try {
  const { verifierMisesAJour } = await serveur.ssrLoadModule("/updates/verification.ts");
  const { telechargerViaHote, INSTALLEUR_WINDOWS } = await serveur.ssrLoadModule("/updates/hoteMaj.ts");
  const { nomFichierInstalleur } = await serveur.ssrLoadModule("/updates/installation.ts");
  const { empreinteNormalisee, verifierManifeste } = await serveur.ssrLoadModule("/updates/manifeste.ts");

  const verification = await verifierMisesAJour({
    cles: [clePublique],
    // Only the host may reach the network here, as inside the window.
    lireViaPage: () => Promise.reject(new Error("pas de fetch de page dans cet essai")),
  });
  const sortie = { verification };
  const manifeste = verification.manifeste;
  // The install's own steps around the host's call (the safety copy needs the page's storage).
  if (verification.miseAJourDisponible && verifierManifeste(manifeste, [clePublique]).valide) {
    sortie.nomFichier = nomFichierInstalleur(manifeste);
    sortie.telechargement = await telechargerViaHote(
      String(manifeste.download_url ?? ""),
      sortie.nomFichier,
      empreinteNormalisee(manifeste),
      () => {},
      INSTALLEUR_WINDOWS,
    );
  }
  process.stdout.write(JSON.stringify(sortie) + "\n");
} finally {
  await hote.fermer();
  await serveur.close();
}
