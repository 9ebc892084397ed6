// Measures the module screen with 5,000 records of module1, stored as the application stores them
// (sealed, in a build that encrypts): time to open the module and show the list, from a search
// keystroke to the updated list, and to sort a column. Each figure is taken inside the page (click
// or keystroke to the next painted frame after the list changed). In the desktop window it also
// times a start on that profile: from the process start to the sign-in screen, and from the PIN's
// "unlock" click to the dashboard showing the 5,000 records.
//
// REGISTRES_PROGRAMME times another build instead of build/okavix. REGISTRES_PROGRAMME_AVANT names
// another build of the program (an older one): the window figures are then taken for both, starts
// alternating between them, and printed side by side.
// REGISTRES_TOURS sets the number of starts of each (5); REGISTRES_CHROMIUM=0 leaves out Chromium.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { basename } from "node:path";
import { afterAll, it } from "vitest";
import {
  demarrerBureau,
  demarrerChromium,
  homeTemporaire,
  PROGRAMME,
  servirDist,
  toutArreter,
  type Navigateur,
} from "../../tests/e2e/harness.ts";
import { attendre as attendrePresent, BASE_LOCALE, ecrireLignes, MOT_DE_PASSE_DONNEES, PIN, present, saisir, sel } from "../../tests/e2e/page.ts";

const NOMBRE = 5000;
const TABLE = "permanences_ecoute_juridique";
const REPETITIONS = 5;
const TOURS = Number(process.env.REGISTRES_TOURS ?? 5);
const AVEC_CHROMIUM = process.env.REGISTRES_CHROMIUM !== "0";

afterAll(toutArreter);

const attendre = (nav: Navigateur, id: string) => attendrePresent(nav, id, 120000);

function fichesDeMesure(n: number): Record<string, unknown>[] {
  const statuts = ["Conseil délivré", "En médiation", "Orienté Barreau/Juge", "Urgence sociale", "Résolu"];
  const noms = ["Mme Clémentine Ndzalé", "M. Prosper Mpandzou", "Famille Ekouya", "Mlle Nadège Bitsindou", "M. Hervé Mabondzo"];
  return Array.from({ length: n }, (_, i) => {
    const instant = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString();
    return {
      id: `bench-${i}`,
      op_uuid: `op-bench-${i}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      code_dossier: `DOS-2026-${String(i).padStart(4, "0")}`,
      date_accueil: `${String((i % 28) + 1).padStart(2, "0")}/${String((i % 12) + 1).padStart(2, "0")}/2026`,
      beneficiaire_nom: `${noms[i % noms.length]} ${i}`,
      telephone_usager: `+242 06 ${String(100000 + i)}`,
      profil_usager: "Veuve / Mère isolée",
      domaine_droit: "Spoliation successorale",
      juriste_referent: `Juriste ${i % 17}`,
      statut: statuts[i % statuts.length],
      observations: `Récit résumé numéro ${i} : information sur les droits et convocation amiable.`,
    };
  });
}

/** First run of a fresh profile: the owner account (with a data password where the build asks one), then the rows in clear. */
async function preparer(nav: Navigateur): Promise<void> {
  await attendre(nav, "assistant-installation");
  await (await nav.$(sel("assistant-pin"))).setValue(PIN);
  if (await present(nav, "assistant-mot-de-passe")) {
    await (await nav.$(sel("assistant-mot-de-passe"))).setValue(MOT_DE_PASSE_DONNEES);
    await (await nav.$(sel("assistant-confirmation"))).setValue(MOT_DE_PASSE_DONNEES);
  }
  await (await nav.$(sel("assistant-creer"))).click();
  await attendre(nav, "ecran-accueil");
  await ecrireLignes(nav, TABLE, fichesDeMesure(NOMBRE));
}

/**
 * Signs in again after a restart or a reload. A build that encrypts then finds the rows written in
 * clear and offers to seal them, which `attendre` accepts on the way (typing the data password if
 * it is asked): from then on the rows are stored as the application stores them.
 */
async function deverrouiller(nav: Navigateur): Promise<void> {
  await attendre(nav, "ecran-connexion");
  await saisir(nav, "connexion-pin", PIN);
  await (await nav.$(sel("connexion-deverrouiller"))).click();
  await attendre(nav, "ecran-accueil");
}

/** How many rows of the table are stored sealed, read as they are on disk. */
async function lignesScellees(nav: Navigateur): Promise<number> {
  return nav.execute(
    (base: string, t: string) =>
      new Promise<number>((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const lecture = r.result.transaction(t, "readonly").objectStore(t).getAll();
          lecture.onsuccess = () => {
            r.result.close();
            ok((lecture.result as Record<string, unknown>[]).filter((l) => l._chiffre !== undefined).length);
          };
          lecture.onerror = () => ko(lecture.error);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
    TABLE,
  );
}

/**
 * Where reading the sealed table spends its time in this page, step by step, when the build has the
 * test-only entry for it (shell/lectureEssai.ts); printed as it comes.
 */
async function profilerLecture(nav: Navigateur, nom: string): Promise<void> {
  const profil = await nav.execute(async (t: string) => {
    const profiler = (globalThis as unknown as { __okavixProfilLecture?: (t: string) => Promise<Record<string, number>> }).__okavixProfilLecture;
    return profiler ? profiler(t) : null;
  }, TABLE);
  if (!profil) return;
  const ms = (v: number) => `${v.toFixed(0)} ms`;
  console.log(
    `registres ${nom}, reading the ${profil.lignes} rows (${profil.scellees} sealed): as stored ${ms(profil.lectureBruteMs)}; ` +
      `AES-GCM ${ms(profil.dechiffrementMs)} (Web Crypto ${profil.webCryptoMs < 0 ? "none" : ms(profil.webCryptoMs)}), UTF-8 ${ms(profil.decodageMs)}, JSON ${ms(profil.jsonMs)}; ` +
      `through the database with nothing opened ${ms(profil.lectureFroideMs)}, all already opened ${ms(profil.lectureChaudeMs)}`,
  );
}

/**
 * Runs an action in the page and answers the milliseconds until `fini()` holds and the next
 * frame has been painted.
 */
async function mesurer(nav: Navigateur, action: string, fini: string): Promise<number> {
  return nav.execute(
    (codeAction: string, codeFini: string) =>
      new Promise<number>((ok, ko) => {
        const agir = new Function(codeAction) as () => void;
        const estFini = new Function(`return (${codeFini});`) as () => boolean;
        const debut = performance.now();
        const limite = debut + 30000;
        agir();
        const verifier = () => {
          if (estFini()) {
            requestAnimationFrame(() => setTimeout(() => ok(performance.now() - debut), 0));
          } else if (performance.now() > limite) {
            ko(new Error("timed out"));
          } else {
            requestAnimationFrame(verifier);
          }
        };
        verifier();
      }),
    action,
    fini,
  );
}

const decompte = `document.querySelector('[data-testid="decompte-module1"]')?.textContent ?? ""`;
const totalAccueil = `(document.querySelector('[data-testid="accueil-total"]')?.textContent ?? "").replace(/\\D/g, "")`;

async function retourAccueil(nav: Navigateur): Promise<void> {
  await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
  await attendre(nav, "ecran-accueil");
}

function mediane(valeurs: number[]): number {
  const t = [...valeurs].sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}

const resume = (v: number[]) => `median ${mediane(v).toFixed(0)} ms (min ${Math.min(...v).toFixed(0)}, max ${Math.max(...v).toFixed(0)}, ${v.length} values)`;

interface Mesures {
  demarrage: number[];
  deverrouillage: number[];
  premiereOuverture: number[];
  ouvertures: number[];
  frappes: number[];
  tris: number[];
}

const mesuresVides = (): Mesures => ({ demarrage: [], deverrouillage: [], premiereOuverture: [], ouvertures: [], frappes: [], tris: [] });

/** Opens the module `repetitions` times from the dashboard; types, widens back, sorts each time. */
async function mesurerModule(nav: Navigateur, mesures: Mesures, repetitions: number): Promise<void> {
  for (let r = 0; r < repetitions; r++) {
    (r === 0 && mesures.premiereOuverture.length < mesures.deverrouillage.length ? mesures.premiereOuverture : mesures.ouvertures).push(
      await mesurer(
        nav,
        `document.querySelector('[data-testid="acces-rapide-module1"]').click();`,
        `document.querySelectorAll('[data-testid="liste-module1"] tbody tr').length > 0 && (${decompte}).startsWith("${NOMBRE} ")`,
      ),
    );
    await nav.pause(600); // a user reads the list before typing
    // Keystrokes that narrow the list, then widen it back to every record.
    for (const texte of ["ndzal", "", "bitsindou", ""]) {
      mesures.frappes.push(
        await mesurer(
          nav,
          `const e = document.querySelector('[data-testid="recherche-module1"]');
           Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(e, ${JSON.stringify(texte)});
           window.__avant = ${decompte};
           e.dispatchEvent(new Event("input", { bubbles: true }));`,
          `(${decompte}) !== window.__avant`,
        ),
      );
    }
    mesures.tris.push(
      await mesurer(
        nav,
        `window.__premiere = document.querySelector('[data-testid="liste-module1"] tbody tr')?.textContent;
         document.querySelector('[data-testid="liste-module1"] th[data-col-key="beneficiaire_nom"] button').click();`,
        `document.querySelector('[data-testid="liste-module1"] tbody tr')?.textContent !== window.__premiere`,
      ),
    );
    await retourAccueil(nav);
  }
}

function afficher(nom: string, m: Mesures): void {
  console.log(`registres ${nom}: ${NOMBRE} records`);
  if (m.demarrage.length) console.log(`  start on this profile, process start to sign-in screen: ${resume(m.demarrage)}`);
  if (m.deverrouillage.length) console.log(`  unlock click to dashboard with ${NOMBRE} records: ${resume(m.deverrouillage)}`);
  if (m.premiereOuverture.length) console.log(`  first open of the module after unlock: ${resume(m.premiereOuverture)}`);
  console.log(`  open module to list shown: ${resume(m.ouvertures)}`);
  console.log(`  search keystroke to list updated: ${resume(m.frappes)}`);
  console.log(`  sort by a column: ${resume(m.tris)}`);
}

/** Milliseconds since the start of the program's process in the session's group, read from /proc (10 ms steps). */
function depuisDebutProcessus(groupe: number, programme: string): number {
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  const lignes = execFileSync("ps", ["-o", "pid=,comm=", "-g", String(groupe)], { encoding: "utf8" }).trim().split("\n");
  const pid = lignes.map((l) => l.trim().split(/\s+/)).find(([, nom]) => nom === basename(programme).slice(0, 15))?.[0];
  if (!pid) throw new Error(`no ${basename(programme)} process in the session`);
  // Field 22 of /proc/PID/stat, counted after the command name in parentheses.
  const champs = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  const debutTics = Number(champs[22 - 3]);
  return (uptime - debutTics / TICS_PAR_SECONDE) * 1000;
}

const TICS_PAR_SECONDE = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim());

/** One start of a build on its profile: time to the sign-in screen, unlock to the dashboard, then the module. */
async function mesurerDemarrage(home: string, programme: string, mesures: Mesures): Promise<void> {
  const session = await demarrerBureau(home, {}, programme);
  const nav = session.navigateur;
  const limite = Date.now() + 120000;
  while (!(await present(nav, "ecran-connexion"))) {
    if (Date.now() > limite) throw new Error("sign-in screen not shown");
  }
  mesures.demarrage.push(depuisDebutProcessus(session.groupe, programme));
  await saisir(nav, "connexion-pin", PIN);
  mesures.deverrouillage.push(
    await mesurer(
      nav,
      `document.querySelector('[data-testid="connexion-deverrouiller"]').click();`,
      `document.querySelector('[data-testid="ecran-accueil"]') !== null && ${totalAccueil} === "${NOMBRE}"`,
    ),
  );
  await nav.pause(600);
  await mesurerModule(nav, mesures, 2);
  await session.fermer();
}

it("measures the module screen", async () => {
  if (AVEC_CHROMIUM) {
    const { url } = await servirDist();
    const chromium = await demarrerChromium({ largeur: 1280, hauteur: 800 });
    await chromium.url(url);
    await preparer(chromium);
    await chromium.refresh();
    await deverrouiller(chromium);
    console.log(`registres Chromium: ${await lignesScellees(chromium)} of ${NOMBRE} rows stored sealed`);
    const mesures = mesuresVides();
    await mesurerModule(chromium, mesures, REPETITIONS);
    afficher("Chromium (1280 × 800)", mesures);
  }

  const programmes = [{ nom: "desktop window", chemin: process.env.REGISTRES_PROGRAMME ?? PROGRAMME }];
  const avant = process.env.REGISTRES_PROGRAMME_AVANT;
  if (avant) programmes.push({ nom: `desktop window, other build (${avant})`, chemin: avant });
  const profils = new Map<string, string>();
  for (const { nom, chemin } of programmes) {
    const home = homeTemporaire();
    let session = await demarrerBureau(home, {}, chemin);
    await preparer(session.navigateur);
    await session.fermer();
    // The first start after the rows were written seals them in a build that encrypts.
    session = await demarrerBureau(home, {}, chemin);
    await deverrouiller(session.navigateur);
    console.log(`registres ${nom}: ${await lignesScellees(session.navigateur)} of ${NOMBRE} rows stored sealed`);
    for (let i = 0; i < 3; i++) await profilerLecture(session.navigateur, nom);
    await session.fermer();
    profils.set(chemin, home);
  }
  const mesures = new Map(programmes.map(({ chemin }) => [chemin, mesuresVides()]));
  for (let tour = 0; tour < TOURS; tour++) {
    const ordre = tour % 2 === 0 ? programmes : [...programmes].reverse();
    for (const { chemin } of ordre) await mesurerDemarrage(profils.get(chemin)!, chemin, mesures.get(chemin)!);
  }
  for (const { nom, chemin } of programmes) afficher(nom, mesures.get(chemin)!);
  if (avant) {
    const a = mesures.get(programmes[0].chemin)!;
    const b = mesures.get(avant)!;
    const rapport = (libelle: string, x: number[], y: number[]) =>
      x.length && y.length && console.log(`registres ratio this build / other build, ${libelle}: ${(mediane(x) / mediane(y)).toFixed(2)}`);
    rapport("process start to sign-in screen", a.demarrage, b.demarrage);
    rapport("unlock to dashboard", a.deverrouillage, b.deverrouillage);
    rapport("first module open after unlock", a.premiereOuverture, b.premiereOuverture);
    rapport("module open", a.ouvertures, b.ouvertures);
    rapport("search keystroke", a.frappes, b.frappes);
    rapport("sort", a.tris, b.tris);
  }
});
