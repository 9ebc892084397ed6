// Restoring a large office's backup in the real desktop window: 50,000 records (10,000 per module)
// exported from the settings screen, then restored twice: the file picked from the disk as a user
// picks it, and the same file built inside the page from its text (as the large-office measure
// hands it over). Time from the click, and each process's memory over time. Printed, never asserted.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { MODULES } from "../../frontend/config/index.ts";
import { demarrerBureau, homeTemporaire, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { attendre, cliquer, creerProprietaire, ecrireLignes } from "../../tests/e2e/page.ts";
import { avecMemoireParProcessus, type PicsMemoire } from "./memoire-processus.ts";
import { chargeMachine, exporterSauvegardeDepuisParametres, fichesDuModule, mo, recharger, validerModaleSauvegarde } from "./mesure-page.ts";

const PAR_MODULE = Number(process.env.OKAVIX_BANC_PAR_MODULE ?? 10000);
const PAQUET_ECRITURE = 2000;
const PHRASE = "phrase du banc d'essai";
const DOSSIER_APP = "OKAVIX Jurivex Pro";
const MORCEAU = 2 * 1024 * 1024;

afterAll(toutArreter);

function afficher(titre: string, ms: number, memoire: PicsMemoire): void {
  console.log(
    `  ${titre}: ${(ms / 1000).toFixed(2)} s, peak ${mo(memoire.picPss)} Pss, ${mo(memoire.picRss)} resident (${mo(memoire.avantPss)} Pss before); peaks: ${memoire.detail}`,
  );
  for (const ligne of memoire.chronologie) console.log(`    ${ligne}`);
}

async function allerAuxParametres(nav: Navigateur): Promise<void> {
  await cliquer(nav, "entete-parametres");
  await attendre(nav, "ecran-parametres");
}

/** The file given to the page's file control by the driver, from the disk, as a user's pick. */
async function choisirDepuisLeDisque(nav: Navigateur, chemin: string): Promise<void> {
  const champ = await nav.$('[data-testid="sauvegarde-fichier"]');
  await champ.addValue(chemin);
  await attendre(nav, "sauvegarde-phrase", 60000);
}

/** The file's text handed to the page in pieces and made into a File there (held in memory by WebKit). */
async function construireDansLaPage(nav: Navigateur, chemin: string): Promise<void> {
  const texte = readFileSync(chemin, "latin1");
  await nav.execute("window.__morceaux = [];");
  for (let i = 0; i < texte.length; i += MORCEAU) {
    await nav.execute((m: string) => void (window as unknown as { __morceaux: string[] }).__morceaux.push(m), texte.slice(i, i + MORCEAU));
  }
  await nav.execute(`window.__fichier = new File(window.__morceaux, "sauvegarde.okavix.json", { type: "application/json" }); window.__morceaux = [];`);
}

async function choisirFichierDeLaPage(nav: Navigateur): Promise<void> {
  await nav.execute(`const t = new DataTransfer(); t.items.add(window.__fichier); window.__fichier = null;
    const champ = document.querySelector('[data-testid="sauvegarde-fichier"]');
    champ.files = t.files; champ.dispatchEvent(new Event("change", { bubbles: true }));`);
  await attendre(nav, "sauvegarde-phrase", 60000);
}

it("measures restoring a 50,000-record office", async () => {
  const session = await demarrerBureau(homeTemporaire());
  const nav = session.navigateur;
  await creerProprietaire(nav);
  for (const module of MODULES) {
    const fiches = fichesDuModule(module, PAR_MODULE, "echelle", Date.UTC(2016, 0, 1), 3600000 * 8);
    for (let i = 0; i < fiches.length; i += PAQUET_ECRITURE) await ecrireLignes(nav, module.table, fiches.slice(i, i + PAQUET_ECRITURE));
  }
  await recharger(nav);
  await allerAuxParametres(nav);
  const total = PAR_MODULE * MODULES.length;
  const attendu = `Sauvegarde restaurée : ${MODULES.length} module(s), ${total} fiche(s).`;

  const [exportMs, memoireExport] = await avecMemoireParProcessus(session.home, () => exporterSauvegardeDepuisParametres(nav, PHRASE));
  const documents = join(session.home, "Documents", DOSSIER_APP);
  const fichier = join(documents, readdirSync(documents).find((f) => /^jvp-sauvegarde-\d{13}\.okavix\.json$/.test(f))!);
  console.log(`restauration desktop window: ${total} records (${PAR_MODULE} per module), file ${mo(statSync(fichier).size)}`);
  afficher("export click to file written", exportMs, memoireExport);

  // A fresh page before each restore: the settings message starts empty, and the memory that earlier steps left is freed.
  const restaurer = async (titre: string, choisir: () => Promise<void>) => {
    await choisir();
    const [[ms, message], memoire] = await avecMemoireParProcessus(session.home, () => validerModaleSauvegarde(nav, PHRASE));
    if (message !== attendu) throw new Error(`backup not restored: ${message}`);
    afficher(titre, ms, memoire);
  };
  await recharger(nav);
  await allerAuxParametres(nav);
  await restaurer("restore of the file picked from the disk, click to done", () => choisirDepuisLeDisque(nav, fichier));
  await recharger(nav);
  await allerAuxParametres(nav);
  await construireDansLaPage(nav, fichier);
  await restaurer("restore of the file built in the page, click to done", () => choisirFichierDeLaPage(nav));
  console.log(`  ${chargeMachine()}`);
  await session.fermer();
});
