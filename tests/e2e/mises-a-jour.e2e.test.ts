// Updates in the real desktop window: no network traffic through set-up and ordinary screens; the
// check against a local HTTPS update server finds a newer signed version, the install takes the
// safety copy and starts the verified installer; the offline message; the reminder dot after 30
// days; the welcome card after a version change, until acknowledged.
import { chmodSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { capturerEcran, demarrerBureau, homeTemporaire, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendre, attendreAccueil, cliquer, lireTable, creerProprietaire, PIN, present, saisir, sel, texte } from "./page.ts";
import { demarrerServeurMaj, ecrireOuvreur, ecrirePaquetDebian, HOTES_MAJ, manifesteSigne, nettoyerServeurMaj, sha256Hex, type ServeurMaj } from "./serveurMaj.ts";

const MESSAGE_HORS_LIGNE =
  "Connexion Internet indisponible pour le moment. Vous pouvez continuer à travailler normalement sans Internet et réessayer plus tard.";

let serveur: ServeurMaj;
const pathOrigine = process.env.PATH;

beforeAll(async () => {
  serveur = await demarrerServeurMaj();
});

afterAll(async () => {
  await toutArreter();
  process.env.PATH = pathOrigine;
  await serveur?.arreter();
  if (serveur) nettoyerServeurMaj(serveur);
});

/** A picture of the X display once the window has painted what the page now shows. */
async function photographier(session: SessionBureau, nom: string): Promise<void> {
  await session.navigateur.pause(800);
  await capturerEcran(session.affichage, nom);
}

/** Starts the window with the update server's curl (and any other stand-in of `bin`) first on PATH. */
async function demarrer(home: string, bin = serveur.bin): Promise<SessionBureau> {
  // The harness gives the driver, and through it the program, the PATH in force at the call.
  process.env.PATH = `${bin}:${pathOrigine}`;
  try {
    return await demarrerBureau(home);
  } finally {
    process.env.PATH = pathOrigine;
  }
}

async function seConnecter(nav: Navigateur): Promise<void> {
  await attendre(nav, "ecran-connexion");
  await saisir(nav, "connexion-pin", PIN);
  await cliquer(nav, "connexion-deverrouiller");
  await attendreAccueil(nav);
}

async function entreesJournal(nav: Navigateur): Promise<{ action: string; cible: string; details: string }[]> {
  const entrees = await lireTable<{ action: string; cible: string; details: string }>(nav, "journal", "horodatage");
  return entrees.map(({ action, cible, details }) => ({ action, cible, details }));
}

const pointRappel = (nav: Navigateur) => nav.execute((s: string) => document.querySelector(`${s} .okavix-maj-dot`) !== null, sel("lateral-mises_a_jour"));

describe("no network traffic in ordinary use", () => {
  it("sees no connection to any outside address through set-up and a few screens, and never runs curl", async () => {
    // Every process of the window (driver, program, web processes, any curl) traced for connections.
    const traces = join(serveur.dossier, "bin-trace");
    const journalTraces = join(serveur.dossier, "connexions.log");
    rmSync(traces, { recursive: true, force: true });
    mkdirSync(traces);
    writeFileSync(
      join(traces, "WebKitWebDriver"),
      `#!/bin/sh\nexec strace -f -qq -e signal=none -e trace=connect,sendto,sendmsg -o '${journalTraces}' /usr/bin/WebKitWebDriver "$@"\n`,
    );
    chmodSync(join(traces, "WebKitWebDriver"), 0o755);
    const appelsAvant = serveur.appelsCurl().length;

    const session = await demarrer(homeTemporaire(), `${traces}:${serveur.bin}`);
    const nav = session.navigateur;
    await creerProprietaire(nav);
    for (const [entree, ecran] of [
      ["lateral-mises_a_jour", "ecran-mises-a-jour"],
      ["lateral-journal", "ecran-journal"],
      ["lateral-apropos", "ecran-apropos"],
      ["lateral-accueil", "ecran-accueil"],
    ]) {
      await cliquer(nav, entree);
      await attendre(nav, ecran);
    }
    await session.fermer();

    const lignes = readFileSync(journalTraces, "utf8").split("\n").filter((l) => /\b(connect|sendto|sendmsg)\(/.test(l));
    const inet = lignes.filter((l) => l.includes("AF_INET"));
    const dehors = inet.filter((l) => {
      const v4 = /inet_addr\("([\d.]+)"\)/.exec(l)?.[1];
      const v6 = /inet_pton\(AF_INET6, "([^"]+)"/.exec(l)?.[1];
      const adresse = v4 ?? v6 ?? "";
      return !(adresse.startsWith("127.") || adresse === "::1" || adresse.startsWith("::ffff:127.")) || /htons\(53\)/.test(l);
    });
    // The program itself was traced: its connection to the X display is in the trace.
    expect(lignes.some((l) => l.includes(".X11-unix")), "the trace saw the window's own connections").toBe(true);
    expect(dehors).toEqual([]);
    expect(serveur.appelsCurl().length).toBe(appelsAvant);
  });
});

describe("updates in the desktop window", () => {
  let session: SessionBureau;
  let nav: Navigateur;
  let home: string;
  const temoin = () => join(serveur.dossier, "temoin-installeur");
  let empreinte = "";

  beforeAll(async () => {
    const installeur = ecrirePaquetDebian(join(serveur.fichiers, "okavix-jurivex_2.2.0_amd64.deb"));
    ecrireOuvreur(serveur.bin, temoin());
    empreinte = sha256Hex(installeur);
    serveur.definirManifeste(
      manifesteSigne({
        latest_version: "2.2.0",
        version_code: 22,
        sha256_binaire: empreinte,
        download_url: `https://${HOTES_MAJ[0]}/fichiers/okavix-jurivex_2.2.0_amd64.deb`,
        size_bytes: installeur.length,
        platform: "linux",
      }),
    );
    home = homeTemporaire();
    session = await demarrer(home);
    nav = session.navigateur;
    await creerProprietaire(nav);
  });

  it("shows the reminder dot once 30 days have passed without a check (clock moved forward in the page)", async () => {
    expect(await pointRappel(nav)).toBe(false);
    await nav.execute(() => {
      const maintenant = Date.now.bind(Date);
      (window as unknown as { __dateNowReelle: () => number }).__dateNowReelle = maintenant;
      Date.now = () => maintenant() + 31 * 24 * 3600 * 1000;
    });
    // Thirty days later the inactivity lock has closed the session, or, still open, the shell's
    // minute timer evaluates the reminder again.
    await nav.waitUntil(async () => (await present(nav, "ecran-connexion")) || (await pointRappel(nav)), {
      timeout: 75_000,
      interval: 1000,
      timeoutMsg: "neither the lock nor the reminder dot",
    });
    if (await present(nav, "ecran-connexion")) await seConnecter(nav);
    expect(await pointRappel(nav)).toBe(true);
    const titre = await nav.execute((s: string) => document.querySelector(`${s} .okavix-maj-dot`)?.getAttribute("title"), sel("lateral-mises_a_jour"));
    expect(titre).toBe("Pensez à vérifier les mises à jour si vous le souhaitez");
    await photographier(session, "mises-a-jour-point-rappel");
    // Back to the real clock for what follows.
    await nav.execute(() => {
      Date.now = (window as unknown as { __dateNowReelle: () => number }).__dateNowReelle;
    });
  });

  it("finds the newer signed version, then takes the safety copy and starts the verified installer", async () => {
    await cliquer(nav, "lateral-mises_a_jour");
    expect(await texte(nav, "maj-version-actuelle")).toBe("Version installée : 2.1.0 · 100 % hors ligne par défaut");
    await cliquer(nav, "btn-verifier-mises-a-jour");
    await attendre(nav, "carte-maj-disponible");
    expect(await texte(nav, "statut-verification-maj")).toMatch(/^Nouvelle version 2\.2\.0 disponible et vérifiée\./);
    expect(await texte(nav, "maj-empreinte-verifiee")).toMatch(new RegExp(`^Empreinte vérifiée : ${empreinte.slice(0, 16)}… · Taille : `));
    // A finished check clears the reminder.
    expect(await pointRappel(nav)).toBe(false);
    const manifestes = serveur.appelsCurl().filter((a) => a.some((x) => x.includes("/update/manifest")));
    expect(manifestes.at(-1)?.at(-1)).toBe(`https://${HOTES_MAJ[0]}/wp-json/okavix/v2/update/manifest?app=jurivex&current=2.1.0&platform=linux`);
    await photographier(session, "mises-a-jour-carte");

    await cliquer(nav, "btn-installer-maj");
    await nav.waitUntil(async () => (await present(nav, "erreur-maj")) || (await texte(nav, "statut-verification-maj")).includes("lancé"), {
      timeout: 60_000,
      timeoutMsg: "the installation did not finish",
    });
    expect(await present(nav, "erreur-maj")).toBe(false);
    expect(await texte(nav, "statut-verification-maj")).toMatch(/^Paquet Linux vérifié \(SHA-256 conforme\) et lancé\. /);
    // The verified package goes, as one argument, to the system's opener (the desktop's package installer).
    await nav.waitUntil(async () => existsSync(temoin()), { timeout: 10_000, timeoutMsg: "the package was not handed to the opener" });
    const paquet = join(home, ".local", "share", "OKAVIX", "updates", "OKAVIX_jurivex_v2.2.0.deb");
    expect(readFileSync(temoin(), "utf8")).toBe(paquet);
    expect(sha256Hex(readFileSync(paquet))).toBe(empreinte);

    const journal = await entreesJournal(nav);
    expect(journal.filter((e) => ["SAUVEGARDE_PREVENTIVE_MAJ", "INSTALLATION_MAJ_VERIFIEE"].includes(e.action))).toEqual([
      { action: "SAUVEGARDE_PREVENTIVE_MAJ", cible: "2.1.0", details: "0 fiche(s) protégées" },
      { action: "INSTALLATION_MAJ_VERIFIEE", cible: "2.2.0", details: empreinte.slice(0, 16) },
    ]);
    await photographier(session, "mises-a-jour-installee");
  });

  it("gives the offline message when the update server cannot be reached", async () => {
    await serveur.arreter();
    // The page's own fetch of the same addresses stays on this machine: it is made to fail as it
    // would offline, and the addresses it was asked for are kept.
    await nav.execute((hotes: string[]) => {
      const w = window as unknown as { __fetchsMaj: string[] };
      w.__fetchsMaj = [];
      const origine = window.fetch.bind(window);
      window.fetch = (entree: RequestInfo | URL, options?: RequestInit) => {
        const url = String(entree instanceof Request ? entree.url : entree);
        if (hotes.some((h) => url.startsWith(`https://${h}/`))) {
          w.__fetchsMaj.push(url);
          return Promise.reject(new TypeError("hors ligne"));
        }
        return origine(entree, options);
      };
    }, HOTES_MAJ);
    await cliquer(nav, "lateral-accueil");
    await cliquer(nav, "lateral-mises_a_jour");
    await cliquer(nav, "btn-verifier-mises-a-jour");
    expect(await texte(nav, "erreur-maj", 60_000)).toBe(`${MESSAGE_HORS_LIGNE}Réessayer`);
    expect(await present(nav, "carte-maj-disponible")).toBe(false);
    const fetchs = await nav.execute(() => (window as unknown as { __fetchsMaj: string[] }).__fetchsMaj);
    expect(fetchs).toHaveLength(2);
    await session.fermer();
  });

  it("greets a newly installed version on the dashboard across restarts until acknowledged", async () => {
    // The previous start was of version 2.0.0: this start is the first after an update.
    session = await demarrer(home);
    nav = session.navigateur;
    await nav.execute(() => localStorage.setItem("okavix-last-seen-app-version", "2.0.0"));
    await session.fermer();

    for (let demarrage = 0; demarrage < 2; demarrage++) {
      session = await demarrer(home);
      nav = session.navigateur;
      await seConnecter(nav);
      expect(await texte(nav, "carte-version-installee")).toContain("Version 2.1.0 installée");
      if (demarrage === 0) await photographier(session, "mises-a-jour-carte-version-installee");
      if (demarrage === 0) await session.fermer();
    }
    await cliquer(nav, "btn-lire-journal-maj");
    await attendre(nav, "ecran-mises-a-jour");
    await cliquer(nav, "lateral-accueil");
    await attendreAccueil(nav);
    expect(await present(nav, "carte-version-installee")).toBe(false);
    await session.fermer();

    session = await demarrer(home);
    nav = session.navigateur;
    await seConnecter(nav);
    expect(await present(nav, "carte-version-installee")).toBe(false);
    await session.fermer();
  });
});
