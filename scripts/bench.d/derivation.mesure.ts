// Times `deriverSecret` (PBKDF2-HMAC-SHA-256, 600,000 iterations) through each of its engines in
// real browsers. A small page that carries the entry page's content security policy is built
// with Vite and served on 127.0.0.1: reached as http://127.0.0.1 it is a secure context (Web
// Crypto); reached by this machine's host name, mapped to 127.0.0.1, it is plain http on a
// non-loopback name, as a colleague's phone sees the owner device, so `crypto.subtle` is missing
// and the WebAssembly loop runs (the policy must let it compile), then the pure-script path.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { lookup } from "node:dns/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { afterAll, it } from "vitest";
import { BUILD } from "../../frontend/config/build.ts";
import { politiquePage } from "../../frontend/config/politique.ts";
import {
  demarrerChromium,
  demarrerMiniBrowser,
  NOM_MACHINE,
  toutArreter,
  type Navigateur,
} from "../../tests/e2e/harness.ts";

const FRONTEND = resolve(import.meta.dirname, "../../frontend");
const DERIVATION = join(FRONTEND, "access", "derivation.ts");
const RAPIDES = 8; // runs per figure for Web Crypto and WebAssembly (the first shown apart)
const LENTES = 4; // runs per figure for the pure-script path (the first shown apart)
const DELAI_MS = 120000; // bound of one derivation inside the page

const dossiers: string[] = [];
afterAll(async () => {
  await toutArreter();
  for (const d of dossiers) rmSync(d, { recursive: true, force: true });
});

/** Builds the measurement page (with the entry page's policy) and serves it on 127.0.0.1. */
async function servirPageMesure(): Promise<number> {
  const source = mkdtempSync(join(tmpdir(), "okavix-derivation-"));
  dossiers.push(source);
  const politique = politiquePage(BUILD).replace(/"/g, "&quot;");
  writeFileSync(
    join(source, "index.html"),
    `<!doctype html><html><head><meta charset="utf-8">` +
      `<meta http-equiv="Content-Security-Policy" content="${politique}"></head>` +
      `<body><script type="module" src="./entree.ts"></script></body></html>`,
  );
  writeFileSync(
    join(source, "entree.ts"),
    `import { deriverSecret } from ${JSON.stringify(DERIVATION)};
     window.mesurerDerivation = async (sansWebAssembly) => {
       const debut = performance.now();
       const { hex, moteur } = await deriverSecret("135799", "00ff10a0b1c2d3e4f5061728394a5b6c", undefined, undefined,
         sansWebAssembly ? null : undefined);
       return { ms: performance.now() - debut, hex, moteur, securise: isSecureContext };
     };`,
  );
  const sortie = join(source, "dist");
  // The front end's own Vite (this folder has no node_modules), without the app's configuration.
  execFileSync("npx", ["vite", "build", source, "--outDir", sortie, "--emptyOutDir", "--logLevel", "error"], {
    cwd: FRONTEND,
    stdio: "inherit",
    timeout: 120000,
  });
  const serveur = createServer((req, res) => {
    const chemin = new URL(req.url ?? "/", "http://x").pathname;
    let fichier = join(sortie, chemin);
    if (!fichier.startsWith(sortie) || !existsSync(fichier) || statSync(fichier).isDirectory()) fichier = join(sortie, "index.html");
    const types: Record<string, string> = { ".html": "text/html", ".js": "text/javascript" };
    const entetes: Record<string, string> = { "Content-Type": types[extname(fichier)] ?? "application/octet-stream" };
    // A stricter policy on top of the page's own, to see the path taken where WebAssembly is refused.
    if (req.url?.includes("sans-eval")) entetes["Content-Security-Policy"] = "script-src 'self' 'unsafe-inline'";
    res.writeHead(200, entetes);
    createReadStream(fichier).pipe(res);
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  const arreter = () => new Promise<void>((ok) => serveur.close(() => ok()));
  afterAll(arreter);
  return (serveur.address() as AddressInfo).port;
}

interface Essai {
  ms: number;
  hex: string;
  moteur: string;
  securise: boolean;
}

async function essai(nav: Navigateur, sansWebAssembly: boolean): Promise<Essai> {
  await nav.setTimeout({ script: DELAI_MS });
  return nav.executeAsync(
    (sans: boolean, fini: (e: Essai | string) => void) => {
      const w = window as unknown as { mesurerDerivation: (s: boolean) => Promise<Essai> };
      w.mesurerDerivation(sans).then(fini, (e: unknown) => fini(String(e)));
    },
    sansWebAssembly,
  ) as Promise<Essai>;
}

const empreintes = new Set<string>();

async function serie(nav: Navigateur, navigateur: string, page: string, sansWebAssembly: boolean, fois: number) {
  const essais: Essai[] = [];
  for (let i = 0; i < fois; i += 1) {
    const e = await essai(nav, sansWebAssembly);
    if (typeof e === "string") throw new Error(`${navigateur} ${page}: ${e}`);
    essais.push(e);
    empreintes.add(e.hex);
  }
  // The first run on a page includes compiling (and, for WebAssembly, the engine's move from its
  // baseline to its optimising tier, slower on a busy machine): shown apart from the median.
  const suivants = essais.length > 1 ? essais.slice(1) : essais;
  const tri = suivants.map((e) => e.ms).sort((a, b) => a - b);
  const moteurs = [...new Set(essais.map((e) => e.moteur))].join("+");
  const mediane = tri[Math.floor(tri.length / 2)];
  console.log(
    `derivation ${navigateur}, ${page} (secure context: ${essais[0].securise ? "yes" : "no"}), engine ${moteurs}: ` +
      `first ${essais[0].ms.toFixed(0)} ms, then median ${mediane.toFixed(0)} ms ` +
      `(min ${tri[0].toFixed(0)}, max ${tri[tri.length - 1].toFixed(0)}, ${tri.length} runs)`,
  );
  return mediane;
}

async function mesurerNavigateur(nav: Navigateur, navigateur: string, port: number, nomJoignable: boolean) {
  await nav.url(`http://127.0.0.1:${port}/`);
  await nav.waitUntil(() => nav.execute(() => "mesurerDerivation" in window), { timeout: 20000 });
  const webCrypto = await serie(nav, navigateur, "http://127.0.0.1", false, RAPIDES);
  if (!nomJoignable) {
    console.log(`derivation ${navigateur}: ${NOM_MACHINE} does not resolve to this machine, plain-http page not measured`);
    return;
  }
  await nav.url(`http://${NOM_MACHINE}:${port}/`);
  await nav.waitUntil(() => nav.execute(() => "mesurerDerivation" in window), { timeout: 20000 });
  const webAssembly = await serie(nav, navigateur, `http://${NOM_MACHINE}`, false, RAPIDES);
  const script = await serie(nav, navigateur, `http://${NOM_MACHINE} without WebAssembly`, true, LENTES);
  console.log(
    `derivation ${navigateur}: plain-http page / Web Crypto = ${(webAssembly / webCrypto).toFixed(2)}, ` +
      `without WebAssembly / Web Crypto = ${(script / webCrypto).toFixed(2)}`,
  );
  await nav.url(`http://${NOM_MACHINE}:${port}/?sans-eval`);
  await nav.waitUntil(() => nav.execute(() => "mesurerDerivation" in window), { timeout: 20000 });
  await serie(nav, navigateur, `http://${NOM_MACHINE} with a policy refusing WebAssembly`, false, 1);
}

async function resoutEnLocal(nom: string): Promise<boolean> {
  try {
    const { address } = await lookup(nom);
    return address.startsWith("127.") || address === "::1";
  } catch {
    return false;
  }
}

it("deriverSecret through each engine, in Chromium and WebKitGTK", async () => {
  const port = await servirPageMesure();
  const chromium = await demarrerChromium({ arguments: [`--host-resolver-rules=MAP ${NOM_MACHINE} 127.0.0.1`] });
  await mesurerNavigateur(chromium, "Chromium", port, true);
  try {
    const webkit = await demarrerMiniBrowser();
    await mesurerNavigateur(webkit, "WebKitGTK MiniBrowser", port, await resoutEnLocal(NOM_MACHINE));
  } catch (e) {
    console.log(`derivation WebKitGTK MiniBrowser not measured: ${String(e).split("\n")[0]}`);
  }
  console.log(`derivation digests identical across engines and browsers: ${empreintes.size === 1 ? "yes" : "NO"}`);
});
