// The real desktop window: title, minimum size, embedded page, command bridge, policy, storage.
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  capturerEcran,
  demarrerBureau,
  executer,
  homeTemporaire,
  PROGRAMME,
  toutArreter,
  type SessionBureau,
} from "./harness.ts";

let session: SessionBureau;
let home: string;

beforeAll(async () => {
  home = homeTemporaire();
  session = await demarrerBureau(home);
});

afterAll(toutArreter);

type ResultatAppel = { ok: unknown } | { err: string };

/** Invokes a host command from the page and gives its answer or its rejection text. */
function invoquer(commande: string, args: Record<string, unknown>): Promise<ResultatAppel> {
  return session.navigateur.execute(
    async (c: string, a: Record<string, unknown>) => {
      const hote = (window as unknown as { __OKAVIX__: { core: { invoke: (c: string, a: unknown) => Promise<unknown> } } })
        .__OKAVIX__;
      try {
        return { ok: await hote.core.invoke(c, a) };
      } catch (e) {
        return { err: String(e instanceof Error ? e.message : e) };
      }
    },
    commande,
    args,
  ) as Promise<ResultatAppel>;
}

describe("desktop window", () => {
  it("shows the embedded entry page under the fixed window title", async () => {
    const { navigateur } = session;
    expect(await navigateur.getUrl()).toBe("okavix://app/index.html");
    expect(await navigateur.getTitle()).toBe("OKAVIX Jurivex Pro — Application hors ligne OKAVIX");
    expect((await navigateur.$("#root").getText()).length).toBeGreaterThan(0);
    const arbre = await executer("xwininfo", ["-root", "-tree"], { DISPLAY: session.affichage });
    expect(arbre).toContain('"OKAVIX Jurivex Pro"');
    expect(existsSync(await capturerEcran(session.affichage, "bureau-demarrage"))).toBe(true);
  });

  it("serves every asset from the store with its content type, and the entry page for unknown paths", async () => {
    const reponses = await session.navigateur.execute(async () => {
      const lire = async (chemin: string) => {
        const r = await fetch(chemin);
        return { type: r.headers.get("content-type"), texte: await r.text() };
      };
      return {
        inconnu: await lire("/rejoindre-equipe"),
        icone: await lire("/icones/aide.svg"),
        favicon: (await lire("/favicon.svg")).texte === (await lire("/medias/logos/favicon.svg")).texte,
      };
    });
    expect(reponses.inconnu.type).toBe("text/html");
    expect(reponses.inconnu.texte).toContain('<div id="root"></div>');
    expect(reponses.icone.type).toBe("image/svg+xml");
    expect(reponses.favicon).toBe(true);
  });

  it("refuses to shrink below 360 × 560", async () => {
    const { navigateur } = session;
    await navigateur.setWindowSize(200, 200);
    const taille = await navigateur.getWindowSize();
    expect(taille.width).toBeGreaterThanOrEqual(360);
    expect(taille.height).toBeGreaterThanOrEqual(560);
    await navigateur.setWindowSize(1200, 800);
  });

  it("answers invoke calls from the page, and rejects bad calls before running them", async () => {
    const ecrit = await invoquer("enregistrer_fichier_local", {
      dossierApp: "OKAVIX Jurivex Pro",
      nomFichier: "essai.txt",
      contenuBase64: "QUJD",
      ouvrirApres: false,
    });
    const chemin = join(home, "Documents", "OKAVIX Jurivex Pro", "essai.txt");
    expect(ecrit).toEqual({ ok: chemin });
    expect(readFileSync(chemin, "utf8")).toBe("ABC");

    expect(await invoquer("Enregistrer_fichier_local", {})).toEqual({ err: "Commande inconnue « Enregistrer_fichier_local »." });
    const typeFaux = await invoquer("enregistrer_fichier_local", {
      dossierApp: "",
      nomFichier: "b.txt",
      contenuBase64: "QUJD",
      ouvrirApres: "true",
    });
    expect("err" in typeFaux && typeFaux.err).toContain("ouvrirApres");
    expect(existsSync(join(home, "Documents", "OKAVIX", "b.txt"))).toBe(false);
    expect(await invoquer("ouvrir_url_externe", { url: "https://exemple.com/" })).toEqual({
      err: "Seule l'ouverture volontaire de WhatsApp ou des pages officielles OKAVIX est autorisée.",
    });
  });

  it("blocks requests to foreign origins and allows loopback and data: images", async () => {
    // One server on every local address: the policy, not the network, must tell them apart.
    const recues: string[] = [];
    const serveur = createServer((req, res) => {
      recues.push(String(req.headers.host));
      res.writeHead(200, { "Access-Control-Allow-Origin": "*" });
      res.end("ok");
    });
    await new Promise<void>((ok) => serveur.listen(0, "0.0.0.0", ok));
    const port = (serveur.address() as AddressInfo).port;
    const resultat = await session.navigateur.execute(async (p: number) => {
      const essayer = async (adresse: string) => {
        try {
          await fetch(adresse);
          return "ouvert";
        } catch {
          return "bloqué";
        }
      };
      const image = await new Promise<string>((ok) => {
        const img = new Image();
        img.onload = () => ok("chargée");
        img.onerror = () => ok("refusée");
        img.src =
          "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";
      });
      return {
        boucleLocale: await essayer(`http://127.0.0.1:${p}/`),
        etranger: await essayer(`http://127.0.0.2:${p}/`),
        image,
      };
    }, port);
    await new Promise((ok) => serveur.close(ok));
    expect(resultat).toEqual({ boucleLocale: "ouvert", etranger: "bloqué", image: "chargée" });
    expect(recues).toEqual([`127.0.0.1:${port}`]);
  });

  it("opens independent windows when started twice, each with the application icon", async () => {
    const autreHome = homeTemporaire();
    const env = { ...process.env, HOME: autreHome, DISPLAY: session.affichage, XDG_DATA_HOME: join(autreHome, "d") };
    const fenetres = () =>
      executer("xwininfo", ["-root", "-tree"], { DISPLAY: session.affichage }).then((arbre) =>
        [...arbre.matchAll(/^\s*(0x[0-9a-f]+) "OKAVIX Jurivex Pro"/gm)].map((m) => m[1]),
      );
    const avant = (await fenetres()).length;
    const programmes = [spawn(PROGRAMME, [], { env, stdio: "ignore" }), spawn(PROGRAMME, [], { env, stdio: "ignore" })];
    try {
      let ids: string[] = [];
      for (let essai = 0; essai < 100 && ids.length < avant + 2; essai++) {
        await new Promise((r) => setTimeout(r, 100));
        ids = await fenetres();
      }
      expect(ids.length).toBe(avant + 2);
      expect(programmes.every((p) => p.exitCode === null)).toBe(true);
      const icone = await executer("xprop", ["-id", ids[ids.length - 1], "_NET_WM_ICON"], { DISPLAY: session.affichage });
      expect(icone).toContain("Icon (16 x 16)");
      expect(icone).toContain("Icon (32 x 32)");
    } finally {
      for (const p of programmes) p.kill("SIGKILL");
    }
  });

  it("keeps IndexedDB data across a restart", async () => {
    const ecrire = () =>
      session.navigateur.execute(
        () =>
          new Promise<boolean>((ok, ko) => {
            const r = indexedDB.open("essai-persistance", 1);
            r.onupgradeneeded = () => r.result.createObjectStore("s");
            r.onsuccess = () => {
              const tx = r.result.transaction("s", "readwrite");
              tx.objectStore("s").put("conservé", "cle");
              tx.oncomplete = () => ok(true);
              tx.onerror = () => ko(tx.error);
            };
          }),
      );
    const lire = () =>
      session.navigateur.execute(
        () =>
          new Promise<unknown>((ok) => {
            const r = indexedDB.open("essai-persistance", 1);
            r.onupgradeneeded = () => r.result.createObjectStore("s");
            r.onsuccess = () => {
              const g = r.result.transaction("s").objectStore("s").get("cle");
              g.onsuccess = () => ok(g.result ?? null);
            };
          }),
      );
    expect(await ecrire()).toBe(true);
    await session.fermer();
    session = await demarrerBureau(home);
    expect(await lire()).toBe("conservé");
    expect(existsSync(join(home, ".local", "share", "com.okavix.jurivex"))).toBe(true);
  });
});
