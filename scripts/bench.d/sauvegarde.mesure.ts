// Encrypted backup of an office of 5,000 records (1,000 per module) with a logo, in the real
// desktop window: from the "Chiffrer et enregistrer" click until the settings screen says the
// file is written, and from the "Déchiffrer et restaurer" click until it says the restore is done
// (plus the pick of the file until the modal opens). Records and identity are written straight
// into the local database. Printed, never asserted.
import { randomBytes } from "node:crypto";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { afterAll, it } from "vitest";
import { MODULES } from "../../frontend/config/index.ts";
import { demarrerBureau, homeTemporaire, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { attendre, cliquer, creerProprietaire, ecrireLignes } from "../../tests/e2e/page.ts";
import {
  chargeMachine,
  exporterSauvegardeDepuisParametres,
  fichesDuModule,
  mesurer,
  mo,
  recharger,
  resume,
  validerModaleSauvegarde,
} from "./mesure-page.ts";

const PAR_MODULE = 1000;
const REPETITIONS = 3;
const OCTETS_LOGO = 48 * 1024;
const PHRASE = "phrase du banc d'essai";
const DOSSIER_APP = "OKAVIX Jurivex Pro";
const MORCEAU = 2 * 1024 * 1024;

afterAll(toutArreter);


async function remplirBureau(nav: Navigateur): Promise<void> {
  await creerProprietaire(nav);
  for (const module of MODULES) await ecrireLignes(nav, module.table, fichesDuModule(module, PAR_MODULE, "bench", Date.UTC(2026, 0, 1), 3600000));
  const logo = `data:image/png;base64,${randomBytes(OCTETS_LOGO).toString("base64")}`;
  await ecrireLignes(nav, "parametres", [{ cle: "structure", valeur: { nomOrganisme: "Clinique juridique de Mfoa", afficherLogo: true, logoDataUrl: logo } }]);
  // The shell reads the identity when the page starts.
  await recharger(nav);
  await cliquer(nav, "entete-parametres");
  await attendre(nav, "ecran-parametres");
}

/** The file handed to the page once, in pieces, kept there as a File for every restore. */
async function confierFichier(nav: Navigateur, chemin: string): Promise<void> {
  const texte = readFileSync(chemin, "latin1");
  await nav.execute("window.__morceaux = [];");
  for (let i = 0; i < texte.length; i += MORCEAU) {
    await nav.execute((m: string) => void (window as unknown as { __morceaux: string[] }).__morceaux.push(m), texte.slice(i, i + MORCEAU));
  }
  await nav.execute(`window.__fichier = new File(window.__morceaux, ${JSON.stringify(chemin.split("/").at(-1))}, { type: "application/json" }); window.__morceaux = [];`);
}

/** Picking the file until the modal opens, then the restore; answers both durations. */
async function uneRestauration(nav: Navigateur, attendu: string): Promise<[number, number]> {
  const choix = await mesurer(
    nav,
    `const transfert = new DataTransfer();
     transfert.items.add(window.__fichier);
     const champ = document.querySelector('[data-testid="sauvegarde-fichier"]');
     champ.files = transfert.files;
     champ.dispatchEvent(new Event("change", { bubbles: true }));`,
    `document.querySelector('[data-testid="sauvegarde-phrase"]') !== null`,
  );
  const [ms, message] = await validerModaleSauvegarde(nav, PHRASE);
  if (message !== attendu) throw new Error(`backup not restored: ${message}`);
  return [choix, ms];
}

it("measures the encrypted backup", async () => {
  const session = await demarrerBureau(homeTemporaire());
  const nav = session.navigateur;
  const documents = join(session.home, "Documents", DOSSIER_APP);
  await remplirBureau(nav);

  // Exports and restores alternate, so the settings message changes at each step.
  const exports = [await exporterSauvegardeDepuisParametres(nav, PHRASE)];
  const fichier = join(documents, readdirSync(documents).find((f) => /^jvp-sauvegarde-\d{13}\.okavix\.json$/.test(f))!);
  await confierFichier(nav, fichier);
  const choix: number[] = [];
  const restaurations: number[] = [];
  const total = PAR_MODULE * MODULES.length;
  for (let r = 0; r < REPETITIONS; r++) {
    if (r > 0) exports.push(await exporterSauvegardeDepuisParametres(nav, PHRASE));
    const [c, ms] = await uneRestauration(nav, `Sauvegarde restaurée : ${MODULES.length} module(s), ${total} fiche(s).`);
    choix.push(c);
    restaurations.push(ms);
  }

  console.log(`sauvegarde desktop window: ${total} records and a ${OCTETS_LOGO / 1024} KiB logo, file ${mo(statSync(fichier).size)}`);
  console.log(`  export click to file written: ${resume(exports)}`);
  console.log(`  file picked to modal shown: ${resume(choix)}`);
  console.log(`  restore click to done: ${resume(restaurations)}`);
  console.log(`  ${chargeMachine()}`);
});
