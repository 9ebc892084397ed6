// The desktop window shows and answers only the application's own page: every way of taking the
// main view to another origin is refused, web links go to the external link opener, and the
// command bridge keeps working on okavix://app/.
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demarrerBureau, homeTemporaire, toutArreter, type SessionBureau } from "./harness.ts";

const PAGE_APPLICATION = "okavix://app/index.html";

let session: SessionBureau;
let etrangere: string;
const requetesEtrangeres: string[] = [];
let ouvertures: string;
let dossierOuvreur: string;
let fermerServeur: () => Promise<void> = async () => {};

beforeAll(async () => {
  // A page of another origin that calls the host as soon as it loads and reports what it got.
  const serveur = createServer((req, res) => {
    requetesEtrangeres.push(String(req.url));
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(`<!doctype html><title>autre origine</title><script>
      (async () => {
        let r;
        try { r = "ok:" + await window.__OKAVIX__.core.invoke("etat_serveur_wifi", {}); }
        catch (e) { r = "err:" + e; }
        fetch("/resultat?" + encodeURIComponent(r));
      })();
    </script>`);
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  etrangere = `http://127.0.0.1:${(serveur.address() as AddressInfo).port}/`;
  fermerServeur = () => new Promise<void>((ok) => serveur.close(() => ok()));

  // The system's link opener, replaced by one that writes down what it was asked to open.
  dossierOuvreur = mkdtempSync(join(tmpdir(), "okavix-ouvreur-"));
  ouvertures = join(dossierOuvreur, "ouvertures.txt");
  writeFileSync(join(dossierOuvreur, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${ouvertures}'\n`);
  chmodSync(join(dossierOuvreur, "xdg-open"), 0o755);
  const cheminAvant = process.env.PATH;
  process.env.PATH = `${dossierOuvreur}:${cheminAvant}`;
  try {
    session = await demarrerBureau(homeTemporaire());
  } finally {
    process.env.PATH = cheminAvant;
  }
});

afterAll(async () => {
  await toutArreter();
  await fermerServeur();
  rmSync(dossierOuvreur, { recursive: true, force: true });
});

/** Waits a bounded time for a request to the foreign server; none may come. */
async function aucuneRequeteEtrangere(): Promise<string[]> {
  for (let i = 0; i < 15 && requetesEtrangeres.length === 0; i++) await new Promise((r) => setTimeout(r, 100));
  return [...requetesEtrangeres];
}

async function lienCliquable(adresse: string, cible?: string): Promise<void> {
  await session.navigateur.execute(
    (a: string, c: string | null) => {
      const lien = document.createElement("a");
      lien.id = "lien-essai";
      lien.href = a;
      lien.textContent = "lien d'essai";
      lien.style.cssText = "position:fixed;top:0;left:0;z-index:99999;padding:20px;background:#fff";
      if (c) lien.target = c;
      document.getElementById("lien-essai")?.remove();
      document.body.append(lien);
    },
    adresse,
    cible ?? null,
  );
  await (await session.navigateur.$("#lien-essai")).click();
}

async function naviguerParLePilote(adresse: string): Promise<void> {
  const { navigateur } = session;
  const avant = await navigateur.getTimeouts();
  await navigateur.setTimeout({ pageLoad: 3000 });
  try {
    await navigateur.url(adresse);
  } catch {
    // refused: the driver reports a load that did not happen
  } finally {
    await navigateur.setTimeout({ pageLoad: avant.pageLoad });
  }
}

describe("desktop window guard", () => {
  it("refuses to show a page of another origin, whichever way it is asked for", async () => {
    const { navigateur } = session;
    const tentatives: [string, () => Promise<unknown>][] = [
      // A refused load never finishes: the driver gives up after its page-load time-out.
      ["driver navigation", () => naviguerParLePilote(etrangere)],
      ["script navigation", () => navigateur.execute((a: string) => void (location.href = a), etrangere)],
      ["followed link", () => lienCliquable(etrangere)],
      ["link to a new window", () => lienCliquable(etrangere, "_blank")],
      ["window.open", () => navigateur.execute((a: string) => void window.open(a), etrangere)],
    ];
    for (const [nom, tenter] of tentatives) {
      await tenter();
      expect(await aucuneRequeteEtrangere(), nom).toEqual([]);
      expect(await navigateur.getUrl(), nom).toBe(PAGE_APPLICATION);
      expect(await navigateur.getWindowHandles(), nom).toHaveLength(1);
    }
  });

  it("brings the main view back to the application from local content", async () => {
    const { navigateur } = session;
    await navigateur.execute(() => void (location.href = "about:blank"));
    await navigateur.waitUntil(async () => (await navigateur.getUrl()) === PAGE_APPLICATION, {
      timeout: 10000,
      timeoutMsg: "the main view stayed away from the application",
    });
    await navigateur.waitUntil(
      () => navigateur.execute(() => (document.getElementById("root")?.childElementCount ?? 0) > 0),
      { timeout: 20000, timeoutMsg: "the front end did not render again" },
    );
  });

  it("hands followed web links to the link opener, which keeps its allow-list", async () => {
    await lienCliquable("https://exemple.com/");
    await lienCliquable("https://wa.me/242069000000?text=Bonjour");
    for (let i = 0; i < 50 && !existsSync(ouvertures); i++) await new Promise((r) => setTimeout(r, 100));
    expect(readFileSync(ouvertures, "utf8")).toBe("https://wa.me/242069000000?text=Bonjour\n");
    expect(await session.navigateur.getUrl()).toBe(PAGE_APPLICATION);
  });

  it("still answers the application's own page", async () => {
    const reponse = await session.navigateur.execute(async () => {
      const hote = (window as unknown as { __OKAVIX__: { core: { invoke: (c: string, a: unknown) => Promise<unknown> } } })
        .__OKAVIX__;
      return JSON.parse(String(await hote.core.invoke("etat_serveur_wifi", {})));
    });
    expect(reponse).toMatchObject({ actif: false, port: 47820 });
  });
});
