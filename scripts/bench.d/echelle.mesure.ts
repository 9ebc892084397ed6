// An office after ten years, in the real desktop window: 50,000 records (10,000 per module) and a
// journal of 100,000 chained entries. Measures opening a module's list, a search keystroke, the
// journal's verification, a colleague's phone (Chromium at phone size) joining and loading the
// whole office for the first time with its memory, and an encrypted backup's export and restore
// with the peak memory of the program and its web process. Printed, never asserted.
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { MODULES } from "../../frontend/config/index.ts";
import { attendreConnecte, ouvrirLien, soumettrePremierAcces, validerCode } from "../../tests/e2e/collegue.ts";
import { decompte as decompteModule, ouvrirModule } from "../../tests/e2e/ecranModule.ts";
import { demarrerBureau, demarrerTelephoneChromium, homeTemporaire, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { BASE_LOCALE, attendre, cliquer, creerProprietaire, ecrireLignes } from "../../tests/e2e/page.ts";
import { activerPartage, arreterPartage, creerCollaborateur, lienRejoindre, type Collaborateur } from "../../tests/e2e/proprietaire.ts";
import { avecMemoireDe, avecMemoireParProcessus, processusChromium, type PicsMemoire } from "./memoire-processus.ts";
import {
  chargeMachine,
  cliquerDansLaPage,
  DELAI_MS,
  exporterSauvegardeDepuisParametres,
  fichesDuModule,
  mesurer,
  mo,
  recharger,
  resume,
  texteDansLaPage,
  validerModaleSauvegarde,
} from "./mesure-page.ts";

// Smaller offices for a quick look at the measure itself: OKAVIX_ECHELLE_PAR_MODULE, OKAVIX_ECHELLE_JOURNAL.
const PAR_MODULE = Number(process.env.OKAVIX_ECHELLE_PAR_MODULE ?? 10000);
const ENTREES_JOURNAL = Number(process.env.OKAVIX_ECHELLE_JOURNAL ?? 100000);
const PAQUET_ECRITURE = 2000;
const REPETITIONS = 3;
const PHRASE = "phrase du banc d'essai";
const DOSSIER_APP = "OKAVIX Jurivex Pro";
const MORCEAU = 2 * 1024 * 1024;
/** The chain's first link, as the application writes it. */
const GENESE = "2894ff3bfd17891e3bf02b53992a3d8cce4dd1668a8f69bb01ab61d14d8903c2";

afterAll(toutArreter);

/** Entries chained exactly as the application chains them, one millisecond apart. */
function journalChaine(precedent: string, depuisMs: number): Record<string, unknown>[] {
  const entrees: Record<string, unknown>[] = [];
  for (let i = 0; i < ENTREES_JOURNAL; i++) {
    const contenu = {
      hash_precedent: precedent,
      horodatage: new Date(depuisMs + i).toISOString(),
      utilisateur: "proprietaire",
      action: "MODIFICATION",
      cible: `permanences_ecoute_juridique:echelle-module1-${i % PAR_MODULE}`,
      details: `version=${(i % 9) + 1}`,
    };
    const hash = createHash("sha256")
      .update([contenu.hash_precedent, contenu.horodatage, contenu.utilisateur, contenu.action, contenu.cible, contenu.details].join("|"))
      .digest("hex");
    entrees.push({ id: `journal-echelle-${i}`, ...contenu, hash_courant: hash });
    precedent = hash;
  }
  return entrees;
}

async function ecrireParPaquets(nav: Navigateur, table: string, lignes: Record<string, unknown>[]): Promise<void> {
  for (let i = 0; i < lignes.length; i += PAQUET_ECRITURE) await ecrireLignes(nav, table, lignes.slice(i, i + PAQUET_ECRITURE));
}

/** "peak memory (Pss) ... (... before; peaks: web ... at 12 s, network ...)" */
const memoire = (m: PicsMemoire) => `peak memory (Pss) ${mo(m.picPss)}, ${mo(m.picRss)} resident (${mo(m.avantPss)} before; peaks: ${m.detail})`;

const decompte = texteDansLaPage('[data-testid="decompte-module1"]');

async function mesurerModule(nav: Navigateur): Promise<[number[], number[]]> {
  const ouvertures: number[] = [];
  const frappes: number[] = [];
  for (let r = 0; r < REPETITIONS; r++) {
    ouvertures.push(
      await mesurer(
        nav,
        cliquerDansLaPage("acces-rapide-module1"),
        `document.querySelectorAll('[data-testid="liste-module1"] tbody tr').length > 0 && ${decompte}.startsWith("${PAR_MODULE} ")`,
      ),
    );
    await nav.pause(600);
    for (const texte of ["ndzal", "", "bitsindou", ""]) {
      frappes.push(
        await mesurer(
          nav,
          `const e = document.querySelector('[data-testid="recherche-module1"]');
           Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(e, ${JSON.stringify(texte)});
           window.__avant = ${decompte};
           e.dispatchEvent(new Event("input", { bubbles: true }));`,
          `${decompte} !== window.__avant`,
        ),
      );
    }
    await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
    await attendre(nav, "ecran-accueil", 60000);
  }
  return [ouvertures, frappes];
}

/** Each run opens the journal screen afresh (its verification line starts empty), then verifies. */
async function mesurerJournal(nav: Navigateur): Promise<number[]> {
  const verification = texteDansLaPage('[data-testid="journal-verification"]');
  const fois: number[] = [];
  for (let r = 0; r < REPETITIONS; r++) {
    await cliquer(nav, "lateral-journal");
    await attendre(nav, "ecran-journal", 60000);
    fois.push(await mesurer(nav, cliquerDansLaPage("journal-verifier"), `${verification}.startsWith("Chaîne SHA-256")`));
    const texte: string = await nav.execute(`return ${verification};`);
    if (!texte.startsWith("Chaîne SHA-256 intacte")) throw new Error(`journal not verified: ${texte}`);
    await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
    await attendre(nav, "ecran-accueil", 60000);
  }
  return fois;
}

/** Reading every journal entry straight from the database, through the instant index or from the table. */
async function mesurerLectureJournal(nav: Navigateur, parIndex: boolean): Promise<number[]> {
  const fois: number[] = [];
  for (let r = 0; r < REPETITIONS; r++) {
    fois.push(
      await nav.execute(
        (base: string, index: boolean) =>
          new Promise<number>((ok, ko) => {
            const debut = performance.now();
            const o = indexedDB.open(base);
            o.onsuccess = () => {
              const table = o.result.transaction("journal").objectStore("journal");
              const lecture = index ? table.index("horodatage").getAll() : table.getAll();
              lecture.onsuccess = () => {
                o.result.close();
                ok(performance.now() - debut);
              };
              lecture.onerror = () => ko(lecture.error);
            };
            o.onerror = () => ko(o.error);
          }),
        BASE_LOCALE,
        parIndex,
      ),
    );
  }
  return fois;
}

const COLLEGUE: Collaborateur = { nomComplet: "Awa Diallo", identifiant: "awa", pin: "135790", motDePasse: "premier1", role: "gestionnaire" };

/**
 * A colleague joins from a phone and loads the whole office for the first time: from the first
 * access's submit to the signed-in banner (the access digests), then to the module's list counting
 * every record; the answers' sizes and times as the phone's resource log has them; the page's
 * JavaScript heap after the load and the peak memory of Chromium's processes during it.
 */
async function mesurerPremierChargementTelephone(nav: Navigateur): Promise<string[]> {
  const code = await creerCollaborateur(nav, COLLEGUE);
  const lien = await lienRejoindre(nav, await activerPartage(nav, DELAI_MS), code);
  const telephone = await demarrerTelephoneChromium(["--enable-precise-memory-info"]);
  await ouvrirLien(telephone, lien);
  await validerCode(telephone);
  const profil = (telephone.capabilities as { chrome?: { userDataDir?: string } }).chrome?.userDataDir ?? "";
  const { pids, noms } = processusChromium(profil);
  let connecteMs = 0;
  const debut = performance.now();
  const [listeMs, memoireTelephone] = await avecMemoireDe(pids, noms, async () => {
    await soumettrePremierAcces(telephone, COLLEGUE, { motDePasse: "personnel7", pin: "864213" });
    await attendreConnecte(telephone);
    connecteMs = performance.now() - debut;
    await ouvrirModule(telephone, "module1");
    await telephone.waitUntil(async () => (await decompteModule(telephone, "module1")).startsWith(`${PAR_MODULE} `), {
      timeout: 300000,
      interval: 200,
      timeoutMsg: `the phone's list never counted ${PAR_MODULE} records`,
    });
    return performance.now() - debut;
  });
  const lectures: { taille: number; octets: number; ms: number }[] = await telephone.execute(() =>
    (performance.getEntriesByType("resource") as PerformanceResourceTiming[])
      .filter((e) => e.name.includes("/api/wifi/snapshot"))
      .map((e) => ({ taille: e.decodedBodySize, octets: e.transferSize, ms: e.duration })),
  );
  const tas: { utilise: number; total: number } = await telephone.execute(() => {
    const m = (performance as unknown as { memory?: { usedJSHeapSize: number; totalJSHeapSize: number } }).memory;
    return { utilise: m?.usedJSHeapSize ?? 0, total: m?.totalJSHeapSize ?? 0 };
  });
  await arreterPartage(nav, DELAI_MS);
  const plusGrande = lectures.reduce((a, b) => (b.taille > a.taille ? b : a), { taille: 0, octets: 0, ms: 0 });
  return [
    `phone first access submit to signed in: ${(connecteMs / 1000).toFixed(2)} s; to the module list counting ${PAR_MODULE}: ${(listeMs / 1000).toFixed(2)} s`,
    `phone register reads: ${lectures.length}, the largest ${mo(plusGrande.taille)} (${mo(plusGrande.octets)} on the wire) in ${(plusGrande.ms / 1000).toFixed(2)} s`,
    `phone JavaScript heap after the load: ${mo(tas.utilise)} used of ${mo(tas.total)}; Chromium ${memoire(memoireTelephone)}`,
  ];
}

async function uneRestauration(nav: Navigateur, chemin: string, attendu: string): Promise<number> {
  const texte = readFileSync(chemin, "latin1");
  await nav.execute("window.__morceaux = [];");
  for (let i = 0; i < texte.length; i += MORCEAU) {
    await nav.execute((m: string) => void (window as unknown as { __morceaux: string[] }).__morceaux.push(m), texte.slice(i, i + MORCEAU));
  }
  await nav.execute(`const f = new File(window.__morceaux, "sauvegarde.okavix.json", { type: "application/json" }); window.__morceaux = [];
    const t = new DataTransfer(); t.items.add(f);
    const champ = document.querySelector('[data-testid="sauvegarde-fichier"]');
    champ.files = t.files; champ.dispatchEvent(new Event("change", { bubbles: true }));`);
  await attendre(nav, "sauvegarde-phrase", 60000);
  const [ms, message] = await validerModaleSauvegarde(nav, PHRASE);
  if (message !== attendu) throw new Error(`backup not restored: ${message}`);
  return ms;
}

it("measures an office of 50,000 records", async () => {
  const session = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
  const nav = session.navigateur;
  await creerProprietaire(nav);
  const debutRemplissage = performance.now();
  for (const module of MODULES) await ecrireParPaquets(nav, module.table, fichesDuModule(module, PAR_MODULE, "echelle", Date.UTC(2016, 0, 1), 3600000 * 8));
  // The journal goes on from what set-up wrote.
  const derniere = (await nav.execute(
    (base: string) =>
      new Promise((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const c = r.result.transaction("journal").objectStore("journal").index("horodatage").openCursor(null, "prev");
          c.onsuccess = () => {
            ok(c.result ? { hash_courant: c.result.value.hash_courant, horodatage: c.result.value.horodatage } : null);
            r.result.close();
          };
          c.onerror = () => ko(c.error);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
  )) as { hash_courant: string; horodatage: string } | null;
  const depuis = derniere ? Date.parse(derniere.horodatage) + 1 : Date.UTC(2016, 0, 1);
  await ecrireParPaquets(nav, "journal", journalChaine(derniere?.hash_courant ?? GENESE, depuis));
  const remplissage = performance.now() - debutRemplissage;
  // Written in clear, as an older version kept them: the start seals them all and gives the
  // database new files, as it would for an office upgrading.
  const debutScellement = performance.now();
  await recharger(nav, 20 * 60000);
  const scellement = performance.now() - debutScellement;
  const total = PAR_MODULE * MODULES.length;
  console.log(`echelle desktop window: ${total} records (${PAR_MODULE} per module), ${ENTREES_JOURNAL} more journal entries, written in ${(remplissage / 1000).toFixed(0)} s`);
  console.log(`  reload, sealing every row written in clear and new database files: ${(scellement / 1000).toFixed(0)} s`);

  const [ouvertures, frappes] = await mesurerModule(nav);
  console.log(`  open module (${PAR_MODULE} records) to list shown: ${resume(ouvertures)}`);
  console.log(`  search keystroke to list updated: ${resume(frappes)}`);
  console.log(`  journal verification (${ENTREES_JOURNAL} + set-up entries): ${resume(await mesurerJournal(nav))}`);
  console.log(`  reading every entry through the instant index: ${resume(await mesurerLectureJournal(nav, true))}`);
  console.log(`  reading every entry from the table in one sweep (then sorted in the page): ${resume(await mesurerLectureJournal(nav, false))}`);

  await cliquer(nav, "entete-parametres");
  await attendre(nav, "ecran-parametres");
  const [exportMs, memoireExport] = await avecMemoireParProcessus(session.home, () => exporterSauvegardeDepuisParametres(nav, PHRASE));
  const documents = join(session.home, "Documents", DOSSIER_APP);
  const fichier = join(documents, readdirSync(documents).find((f) => /^jvp-sauvegarde-\d{13}\.okavix\.json$/.test(f))!);
  console.log(`  backup export click to file written: ${(exportMs / 1000).toFixed(2)} s, file ${mo(statSync(fichier).size)}, ${memoire(memoireExport)}`);
  const [restaurationMs, memoireRestauration] = await avecMemoireParProcessus(session.home, () =>
    uneRestauration(nav, fichier, `Sauvegarde restaurée : ${MODULES.length} module(s), ${total} fiche(s).`),
  );
  console.log(`  backup restore click to done: ${(restaurationMs / 1000).toFixed(2)} s, ${memoire(memoireRestauration)}`);
  // Last: once sharing has run, the program keeps the office's registers for the phones.
  for (const ligne of await mesurerPremierChargementTelephone(nav)) console.log(`  ${ligne}`);
  const [, apresPartage] = await avecMemoireParProcessus(session.home, async () => undefined);
  console.log(`  after sharing, ${memoire(apresPartage)}`);
  console.log(`  ${chargeMachine()}`);
  await session.fermer();
});
