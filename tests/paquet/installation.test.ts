// The Debian package as an office installs it: built from the release build, checked with Debian's
// tools, installed with dpkg, started from its desktop entry under Xvfb, upgraded by a later version
// and removed, while a record made before the upgrade stays in the user's folder throughout.
// Records are made and read back with the automation build (build/okavix) in the same profile,
// since the release program cannot be driven.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, lstatSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import {
  affichageVirtuel,
  capturerEcran,
  demarrerBureau,
  executer,
  homeTemporaire,
  RACINE,
  toutArreter,
  type Navigateur,
} from "../e2e/harness.ts";
import { attendre, attendreAccueil, cliquer, creerProprietaire, lireTable, PIN, saisir, texte } from "../e2e/page.ts";

const configuration = JSON.parse(readFileSync(join(RACINE, "config", "build.json"), "utf8")).application;
const PAQUET: string = configuration.nomPaquet;
const IDENTIFIANT: string = configuration.identifiantApplication;
const TITRE: string = configuration.nom;
const VERSION: string = configuration.version;
const DOSSIER_BUILD = resolve(process.env.OKAVIX_PAQUET_DIR ?? join(RACINE, "build-paquet"));
const ENTREE_BUREAU = `/usr/share/applications/${IDENTIFIANT}.desktop`;
const METAINFO = `/usr/share/metainfo/${IDENTIFIANT}.metainfo.xml`;
const TABLE1 = "permanences_ecoute_juridique";
const BENEFICIAIRE = "Mme Awa Loemba";

/** The next patch version: the package a later release would bring. */
function versionSuivante(version: string): string {
  const [majeure, mineure, corrective] = version.split(".").map(Number);
  return `${majeure}.${mineure}.${corrective + 1}`;
}

interface Resultat {
  code: number | null;
  sortie: string;
}

/** Runs a command to its end (bounded), as root when it must change the system. */
function lancer(commande: string, args: string[], options: { root?: boolean; env?: NodeJS.ProcessEnv } = {}): Resultat {
  const sudo = options.root && process.getuid?.() !== 0;
  const r = spawnSync(sudo ? "sudo" : commande, sudo ? [commande, ...args] : args, {
    encoding: "utf8",
    timeout: 240000,
    env: { ...process.env, DEBIAN_FRONTEND: "noninteractive", ...options.env },
  });
  return { code: r.status, sortie: `${r.stdout ?? ""}${r.stderr ?? ""}` };
}

function reussir(commande: string, args: string[], options: { root?: boolean; env?: NodeJS.ProcessEnv } = {}): string {
  const r = lancer(commande, args, options);
  if (r.code !== 0) throw new Error(`${commande} ${args.join(" ")} a échoué (${r.code}) :\n${r.sortie}`);
  return r.sortie;
}

function versionInstallee(): string | null {
  const r = lancer("dpkg-query", ["-W", "-f=${Status} ${Version}", PAQUET]);
  const m = /^install ok installed (\S+)$/.exec(r.sortie.trim());
  return m ? m[1] : null;
}

/** Builds the package of the release build at the given version into `dossier`. */
function construirePaquet(dossier: string, version?: string): string {
  const sortie = reussir(join(RACINE, "scripts", "construire-paquet.sh"), [DOSSIER_BUILD, dossier], {
    env: version ? { VERSION: version } : {},
  });
  const deb = sortie.trim().split("\n").pop()!;
  expect(existsSync(deb)).toBe(true);
  return deb;
}

/** SQLite's write-ahead, shared-memory and rollback companions of a database file. */
const COMPAGNON_SQLITE = /-(wal|shm|journal)$/;

/**
 * Every file of a folder, to check that a step took none of them away. SQLite's write-ahead and
 * shared-memory companions are left out: the web view's storage processes fold them into the
 * database and remove them when they end, which may be just after the program's process has gone.
 */
function inventaire(dossier: string): string[] {
  const fichiers: string[] = [];
  const parcourir = (d: string, profondeur: number) => {
    if (profondeur > 20) return;
    for (const nom of readdirSync(d)) {
      const chemin = join(d, nom);
      if (COMPAGNON_SQLITE.test(nom)) continue;
      const infos = lstatSync(chemin, { throwIfNoEntry: false });
      if (infos === undefined) continue;  // a temporary file, gone between listing and reading
      if (infos.isDirectory()) parcourir(chemin, profondeur + 1);
      else fichiers.push(relative(dossier, chemin));
    }
  };
  parcourir(dossier, 0);
  return fichiers;
}

/** The value of one key of the [Desktop Entry] group. */
function cleEntree(contenu: string, cle: string): string | undefined {
  return new RegExp(`^${cle}=(.*)$`, "m").exec(contenu)?.[1];
}

/** Every record of the first register whose beneficiary is the given person. */
async function fichesDe(nav: Navigateur, beneficiaire: string): Promise<Record<string, unknown>[]> {
  return (await lireTable(nav, TABLE1)).filter((f) => f.beneficiaire_nom === beneficiaire);
}

interface FenetreX {
  instance: string;
  classe: string;
  /** The window's WM_NAME and WM_CLASS as xprop reads them. */
  proprietes: string;
}

/** Waits until the screen shows the page (a blank surface has one or two colours, a drawn page
 *  hundreds), keeping its picture under build/screenshots/. */
async function attendreDessin(affichage: string, capture: string): Promise<void> {
  for (let essai = 0; essai < 60; essai++) {
    const image = await capturerEcran(affichage, capture);
    if (Number(await executer("identify", ["-format", "%k", image])) > 50) return;
    await new Promise((r) => setTimeout(r, 1000));
  }
  throw new Error("la fenêtre du programme installé est restée vide pendant 60 s");
}

/** Starts the installed program the way the desktop menu does (the entry's Exec line), with the
 *  given user folders, and waits for its window; the program is stopped before returning. */
async function demarrerDepuisLeMenu(home: string, capture: string): Promise<FenetreX> {
  const entree = readFileSync(ENTREE_BUREAU, "utf8");
  // Field codes (%f, %U...) stand for files given by the menu: none here.
  const [programme, ...args] = cleEntree(entree, "Exec")!.split(/\s+/).filter((m) => !/^%[a-zA-Z]$/.test(m));
  const affichage = await affichageVirtuel();
  const processus: ChildProcess = spawn(programme, args, {
    env: {
      PATH: "/usr/local/bin:/usr/bin:/bin",
      HOME: home,
      DISPLAY: affichage,
      XDG_DATA_HOME: join(home, ".local", "share"),
      XDG_CACHE_HOME: join(home, ".cache"),
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_RUNTIME_DIR: home,
      LANG: "fr_FR.UTF-8",
    },
    stdio: "ignore",
    detached: true,  // its own process group, the web view's processes with it
  });
  try {
    const motif = new RegExp(`^\\s*(0x[0-9a-f]+) "${TITRE}": \\("([^"]*)" "([^"]*)"\\)\\s+(\\d+)x(\\d+)`, "m");
    for (let essai = 0; essai < 60; essai++) {
      expect(processus.exitCode, "le programme installé s'est arrêté").toBeNull();
      const m = motif.exec(await executer("xwininfo", ["-display", affichage, "-root", "-tree"]));
      if (m && Number(m[4]) > 1 && Number(m[5]) > 1) {
        await attendreDessin(affichage, capture);
        const proprietes = await executer("xprop", ["-display", affichage, "-id", m[1], "WM_NAME", "WM_CLASS"]);
        return { instance: m[2], classe: m[3], proprietes };
      }
      await new Promise((r) => setTimeout(r, 500));
    }
    throw new Error(`aucune fenêtre « ${TITRE} » après 30 s`);
  } finally {
    await arreterProgramme(processus);
  }
}

/**
 * Stops the program started from the menu: SIGTERM, then a wait (at most 10 s) for the web view's
 * processes of its group to end by themselves, since they write the profile as they close; the
 * inventories taken next must not race them.
 */
async function arreterProgramme(processus: ChildProcess): Promise<void> {
  const groupe = processus.pid;
  if (groupe === undefined) return;
  const signaler = (signal: NodeJS.Signals) => {
    try {
      process.kill(-groupe, signal);
    } catch {
      // the group has ended
    }
  };
  await new Promise<void>((ok) => {
    if (processus.exitCode !== null || processus.signalCode !== null) return ok();
    const minuterie = setTimeout(() => signaler("SIGKILL"), 5000);
    processus.once("exit", () => {
      clearTimeout(minuterie);
      ok();
    });
    processus.kill("SIGTERM");
  });
  const fin = Date.now() + 10000;
  while (Date.now() < fin) {
    const r = spawnSync("ps", ["-o", "comm=", "-g", String(groupe)], { encoding: "utf8" });
    if (r.status !== 0 || r.stdout.trim() === "") return;
    await new Promise((attente) => setTimeout(attente, 100));
  }
  signaler("SIGKILL");
}

const travail = mkdtempSync(join(tmpdir(), "okavix-paquet-"));
let installeParLeTest = false;

afterAll(async () => {
  // Leave the machine as it was: the package off, the packages built here gone.
  if (installeParLeTest && versionInstallee() !== null) lancer("dpkg", ["--purge", PAQUET], { root: true });
  rmSync(travail, { recursive: true, force: true });
  await toutArreter();
});

describe(`the ${PAQUET} package`, () => {
  it("is built from the release build, with its dependencies read from the program, and passes Debian's checks", () => {
    const deb = construirePaquet(travail);
    expect(deb.endsWith(`/${PAQUET}_${VERSION}_${reussir("dpkg", ["--print-architecture"]).trim()}.deb`)).toBe(true);

    const champs = reussir("dpkg-deb", ["--field", deb]);
    expect(champs).toMatch(new RegExp(`^Package: ${PAQUET}$`, "m"));
    expect(champs).toMatch(new RegExp(`^Version: ${VERSION.replaceAll(".", "\\.")}$`, "m"));
    // The libraries the window links, as dpkg-shlibdeps names them (with their minimum versions).
    const depends = /^Depends: (.*)$/m.exec(champs)?.[1] ?? "";
    for (const bibliotheque of ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libbrotli1", "libc6", "libstdc++6"]) {
      expect(depends).toMatch(new RegExp(`(^|, )${bibliotheque.replaceAll("+", "\\+")} \\(>= [^)]+\\)`));
    }

    const contenu = reussir("dpkg-deb", ["--contents", deb]);
    const chemins = contenu
      .split("\n")
      .filter((l) => l.startsWith("-"))
      .map((l) => l.split(/\s+/).pop()!.replace(/^\./, ""));
    const attendus = [
      `/usr/bin/${PAQUET}`,
      ENTREE_BUREAU,
      METAINFO,
      `/usr/share/icons/hicolor/scalable/apps/${IDENTIFIANT}.svg`,
      ...[16, 22, 24, 32, 48, 64, 128, 256, 512].map((t) => `/usr/share/icons/hicolor/${t}x${t}/apps/${IDENTIFIANT}.png`),
      `/usr/share/doc/${PAQUET}/copyright`,
      `/usr/share/man/man1/${PAQUET}.1.gz`,
      `/usr/share/doc/${PAQUET}/changelog.gz`,
    ];
    for (const chemin of attendus) expect(chemins).toContain(chemin);
    // Only program files: nothing that a user's records could live in.
    for (const chemin of chemins) expect(chemin).toMatch(/^\/usr\/(bin|share)\//);
    expect(contenu).toMatch(new RegExp(`^-rwxr-xr-x root/root .* \\./usr/bin/${PAQUET}$`, "m"));

    // Debian's own checks: lintian without errors, the entry and the metadata as the menus read them.
    const lintian = lancer("lintian", ["--tag-display-limit", "0", "--info", deb]);
    writeFileSync(join(DOSSIER_BUILD, "lintian.txt"), lintian.sortie);
    console.log(`lintian ${deb}:\n${lintian.sortie || "(aucune remarque)"}`);
    expect(lintian.sortie.split("\n").filter((l) => l.startsWith("E: "))).toEqual([]);
    expect(lintian.code).toBe(0);

    const extrait = join(travail, "extrait");
    reussir("dpkg-deb", ["--extract", deb, extrait]);
    const validation = lancer("desktop-file-validate", [join(extrait, ENTREE_BUREAU)]);
    expect(validation.sortie).toBe("");
    expect(validation.code).toBe(0);
    reussir("appstreamcli", ["validate", "--no-net", "--pedantic", join(extrait, METAINFO)]);
    const entree = readFileSync(join(extrait, ENTREE_BUREAU), "utf8");
    expect(cleEntree(entree, "Name")).toBe(TITRE);
    expect(cleEntree(entree, "Icon")).toBe(IDENTIFIANT);
    expect(cleEntree(entree, "Categories")?.split(";")).toContain("Office");
    expect(cleEntree(entree, "Comment")).toMatch(/aide juridique/);
    expect(readFileSync(join(extrait, METAINFO), "utf8")).toContain(`<release version="${VERSION}"`);
  });

  it("installs, starts from its menu entry, upgrades and is removed without touching the user's records", async () => {
    const dejaLa = versionInstallee();
    if (dejaLa !== null) throw new Error(`${PAQUET} ${dejaLa} est déjà installé sur cette machine : retirez-le avant ce test`);
    const suivante = versionSuivante(VERSION);
    const debActuel = construirePaquet(join(travail, "actuel"));
    const debSuivant = construirePaquet(join(travail, "suivant"), suivante);

    // A record made in the user's profile before the package is there.
    const home = homeTemporaire();
    const profil = join(home, ".local", "share", IDENTIFIANT);
    const avant = await demarrerBureau(home);
    await creerProprietaire(avant.navigateur);
    await cliquer(avant.navigateur, "acces-rapide-module1");
    await attendre(avant.navigateur, "module-module1");
    await cliquer(avant.navigateur, "ajouter-module1");
    await attendre(avant.navigateur, "bouton-enregistrer");
    await saisir(avant.navigateur, "champ-beneficiaire_nom", BENEFICIAIRE);
    await saisir(avant.navigateur, "champ-telephone_usager", "+242 06 000 00 01");
    await saisir(avant.navigateur, "champ-juriste_referent", "Juriste Paquet");
    await cliquer(avant.navigateur, "bouton-enregistrer");
    await avant.navigateur.waitUntil(async () => (await fichesDe(avant.navigateur, BENEFICIAIRE)).length === 1, {
      timeout: 20000,
      timeoutMsg: "the record was not stored",
    });
    const [fiche] = await fichesDe(avant.navigateur, BENEFICIAIRE);
    await avant.fermer();

    // Install, then start the program from the desktop entry, as the menu would.
    installeParLeTest = true;
    reussir("dpkg", ["-i", debActuel], { root: true });
    expect(versionInstallee()).toBe(VERSION);
    expect(existsSync(`/usr/bin/${PAQUET}`)).toBe(true);
    reussir("desktop-file-validate", [ENTREE_BUREAU]);
    const classeAttendue = cleEntree(readFileSync(ENTREE_BUREAU, "utf8"), "StartupWMClass");
    const fenetre = await demarrerDepuisLeMenu(home, "paquet-installe");
    expect(classeAttendue).toBeDefined();
    expect([fenetre.instance, fenetre.classe]).toContain(classeAttendue);
    expect(fenetre.proprietes).toContain(`WM_NAME(STRING) = "${TITRE}"`);
    expect(fenetre.proprietes).toContain(`"${classeAttendue}"`);

    // The later version over it: the record is still in the profile and in the register.
    const inventaireAvantMiseAJour = inventaire(profil);
    reussir("dpkg", ["-i", debSuivant], { root: true });
    expect(versionInstallee()).toBe(suivante);
    expect(inventaire(profil)).toEqual(expect.arrayContaining(inventaireAvantMiseAJour));
    await demarrerDepuisLeMenu(home, "paquet-mis-a-jour");

    const apres = await demarrerBureau(home);
    expect(await fichesDe(apres.navigateur, BENEFICIAIRE)).toEqual([fiche]);
    await attendre(apres.navigateur, "ecran-connexion");
    await saisir(apres.navigateur, "connexion-pin", PIN);
    await cliquer(apres.navigateur, "connexion-deverrouiller");
    await attendreAccueil(apres.navigateur);
    await cliquer(apres.navigateur, "acces-rapide-module1");
    expect(await texte(apres.navigateur, "liste-module1")).toContain(BENEFICIAIRE);
    await apres.fermer();

    // Removal takes the program away and leaves the user's folder as it was.
    const inventaireAvantRetrait = inventaire(profil);
    reussir("dpkg", ["-r", PAQUET], { root: true });
    expect(versionInstallee()).toBeNull();
    expect(existsSync(`/usr/bin/${PAQUET}`)).toBe(false);
    expect(existsSync(ENTREE_BUREAU)).toBe(false);
    expect(inventaire(profil)).toEqual(expect.arrayContaining(inventaireAvantRetrait));
    const ensuite = await demarrerBureau(home);
    expect(await fichesDe(ensuite.navigateur, BENEFICIAIRE)).toEqual([fiche]);
    await ensuite.fermer();
  });
});
