// The PDF of a 1,000-row landscape list statement (module5, with its totals row), saved from the
// document viewer in the real desktop window (until the host has written the file and the viewer
// says so) and in Chromium on the served build (until the download is handed over). The rows are
// written straight into the local database. Also the sizes that the on-demand PDF library must
// keep small: the asset store and the first screen's script. Printed, never asserted.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { afterAll, it } from "vitest";
import { demarrerBureau, demarrerChromium, DIST, homeTemporaire, servirDist, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { attendre, cliquer, creerProprietaire, ecrireLignes, texte } from "../../tests/e2e/page.ts";
import { chargeMachine, cliquerDansLaPage, mesurer, mo, resume, texteDansLaPage } from "./mesure-page.ts";

const LIGNES = 1000;
const REPETITIONS = 3;
/** A person looks at the preview before saving; the viewer loads pdfmake and its fonts meanwhile. */
const LECTURE_APERCU_MS = 3000;
const DOSSIER_APP = "OKAVIX Jurivex Pro";

afterAll(toutArreter);

function lignesDeFonds(n: number): Record<string, unknown>[] {
  const affectations = ["Dotation projet ONG", "Fonds timbres état civil", "Transport clinique mobile", "Impression guides faciles", "Indemnité bénévoles"];
  const modes = ["Virement projet", "Espèces sur reçu", "Mobile Money"];
  const statuts = ["Justifié sur pièces", "En cours d'exécution", "Soldé", "Audit validé"];
  return Array.from({ length: n }, (_, i) => {
    const instant = new Date(Date.UTC(2026, 0, 1) + i * 3600000).toISOString();
    const attendu = 50000 + (i % 37) * 12500;
    const verse = Math.min(attendu, 20000 + (i % 23) * 9000);
    return {
      id: `bench-fonds-${i}`,
      op_uuid: `op-bench-fonds-${i}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      code_ligne: `FON-2026-${String(i + 1).padStart(4, "0")}`,
      date_operation: `${String((i % 28) + 1).padStart(2, "0")}/${String((i % 12) + 1).padStart(2, "0")}/2026`,
      libelle_source: `Fondation partenaire n° ${i % 41} — appui aux cliniques juridiques`,
      rubrique_sociale: affectations[i % affectations.length],
      mode_reglement: modes[i % modes.length],
      montant_attendu: attendu,
      montant_verse: verse,
      reste_a_payer: attendu - verse,
      statut: statuts[i % statuts.length],
      observations: `Pièces justificatives ${i} classées au dossier.`,
    };
  });
}

const STATUT = texteDansLaPage('[data-testid="barre-doc-inferieure"] [role="status"]');
const decompte = (nav: Navigateur) => texte(nav, "decompte-module5").then((t) => t.replace(/[\s\u00a0\u202f]/g, ""));

/** Fills module5, opens its list statement in the viewer, in landscape. */
async function ouvrirEtat(nav: Navigateur): Promise<void> {
  await creerProprietaire(nav);
  await ecrireLignes(nav, "fonds_aide_juridique", lignesDeFonds(LIGNES));
  await cliquer(nav, "acces-rapide-module5");
  await attendre(nav, "module-module5", 60000);
  await nav.waitUntil(async () => (await decompte(nav)).startsWith(`${LIGNES}élément`), { timeout: 60000, timeoutMsg: `module5 never counted ${LIGNES}` });
  await cliquer(nav, "apercu-module5");
  await attendre(nav, "visualiseur-a4-interne", 120000);
  await cliquer(nav, "orientation-apercu-landscape");
}

/** One click on "Enregistrer PDF" until the viewer reports the outcome; fails on anything but a saved file. */
async function unEnregistrement(nav: Navigateur, reussite: RegExp): Promise<number> {
  await nav.execute(`window.__statutAvant = ${STATUT};`);
  const ms = await mesurer(
    nav,
    cliquerDansLaPage("apercu-telecharger-pdf"),
    `${STATUT} !== window.__statutAvant && /^(Fichier|Échec|Erreur)/.test(${STATUT})`,
  );
  const statut: string = await nav.execute(`return ${STATUT};`);
  if (!reussite.test(statut)) throw new Error(`PDF not saved: ${statut}`);
  return ms;
}

async function mesurerEnregistrements(nav: Navigateur, nom: string, dossier: string, reussite: RegExp): Promise<void> {
  await ouvrirEtat(nav);
  await nav.pause(LECTURE_APERCU_MS);
  const premier = await unEnregistrement(nav, reussite);
  const suivants: number[] = [];
  for (let r = 0; r < REPETITIONS; r++) suivants.push(await unEnregistrement(nav, reussite));
  const fichiers = readdirSync(dossier).filter((f) => /^module5-landscape-\d{13}\.pdf$/.test(f)).sort();
  const dernier = join(dossier, fichiers.at(-1)!);
  const pages = /Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [dernier]).toString())?.[1];
  console.log(`documents ${nom}: PDF of a ${LIGNES}-row landscape list statement (${fichiers.length} files, ${pages} pages, ${mo(statSync(dernier).size)})`);
  console.log(`  first save after start, clicked ${LECTURE_APERCU_MS / 1000} s after the viewer opened (it loads pdfmake and its fonts from its first paint): ${(premier / 1000).toFixed(2)} s`);
  console.log(`  save click to file saved: ${resume(suivants)}, ${chargeMachine()}`);
}

/** The entry script and the scripts it preloads: what the first screen runs before anything is asked. */
function scriptsPremierEcran(): string[] {
  const index = readFileSync(join(DIST, "index.html"), "utf8");
  const scripts = [...index.matchAll(/<script[^>]*\ssrc="\.\/([^"]+\.js)"/g), ...index.matchAll(/<link rel="modulepreload"[^>]*href="\.\/([^"]+\.js)"/g)];
  return scripts.map((m) => m[1]);
}

function tailles(fichiers: readonly string[]): { brut: number; brotli: number } {
  let brut = 0;
  let brotli = 0;
  for (const f of fichiers) {
    const contenu = readFileSync(join(DIST, f));
    brut += contenu.length;
    brotli += brotliCompressSync(contenu, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { brut, brotli };
}

function afficherTailles(): void {
  const premier = scriptsPremierEcran();
  const pdf = readdirSync(join(DIST, "assets")).filter((f) => /^(pdfmake|vfs_fonts)/.test(f)).map((f) => `assets/${f}`);
  const avecPdf = premier.some((f) => readFileSync(join(DIST, f), "utf8").includes("pdfmake"));
  const t = tailles(premier);
  const p = tailles(pdf);
  console.log(`documents sizes:`);
  console.log(`  first screen's script (${premier.join(", ")}): ${t.brut} bytes raw, ${t.brotli} bytes Brotli; names pdfmake: ${avecPdf ? "yes" : "no"}`);
  console.log(`  pdfmake and its fonts, loaded on the first PDF (${pdf.join(", ")}): ${p.brut} bytes raw, ${p.brotli} bytes Brotli`);
}

it("measures the list statement's PDF", async () => {
  afficherTailles();

  const telechargements = mkdtempSync(join(tmpdir(), "okavix-bench-pdf-"));
  try {
    const { url } = await servirDist();
    const chromium = await demarrerChromium({ largeur: 1280, hauteur: 800 });
    await chromium.sendCommandAndGetResult("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: telechargements });
    await chromium.url(url);
    await mesurerEnregistrements(chromium, "Chromium (1280 × 800, served build)", telechargements, /^Fichier « module5-landscape-\d{13}\.pdf » téléchargé/);
  } finally {
    rmSync(telechargements, { recursive: true, force: true });
  }

  const bureau = await demarrerBureau(homeTemporaire());
  await mesurerEnregistrements(bureau.navigateur, "desktop window", join(bureau.home, "Documents", DOSSIER_APP), /^Fichier enregistré dans : /);
});
