// The settings, journal and dashboard report in the real desktop window: settings journaled and
// carried into the next document, the journal's verification (also of a tampered entry), the
// journal and synthesis documents saved as PDF, imported images embedded, a backup exported then
// restored into a second fresh profile; and the synthesis report on a phone in Chromium.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { crc32, deflateSync } from "node:zlib";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  capturer,
  capturerEcran,
  demarrerBureau,
  homeTemporaire,
  ouvrirDansChromium,
  servirDist,
  toutArreter,
  type Navigateur,
  type SessionBureau,
} from "./harness.ts";
import { attendre, attendreAccueil, BASE_LOCALE, chargerExemples, lireTable, cliquer, creerProprietaire, nouveauFichier, present, saisir, statutVisualiseur, texte, vider } from "./page.ts";

const DOSSIER_APP = "OKAVIX Jurivex Pro";
const TABLES_HORS_REGISTRES = ["comptes", "parametres", "journal", "meta", "formation"];

let dossierOuvreur = "";
let ouvertures = "";

afterAll(async () => {
  await toutArreter();
  if (dossierOuvreur) rmSync(dossierOuvreur, { recursive: true, force: true });
});

/** A solid-colour RGB PNG of the given size. */
function png(largeur: number, hauteur: number, couleur: readonly [number, number, number]): Buffer {
  const morceau = (type: string, donnees: Buffer) => {
    const longueur = Buffer.alloc(4);
    longueur.writeUInt32BE(donnees.length);
    const corps = Buffer.concat([Buffer.from(type, "ascii"), donnees]);
    const somme = Buffer.alloc(4);
    somme.writeUInt32BE(crc32(corps) >>> 0);
    return Buffer.concat([longueur, corps, somme]);
  };
  const entete = Buffer.alloc(13);
  entete.writeUInt32BE(largeur, 0);
  entete.writeUInt32BE(hauteur, 4);
  entete[8] = 8;
  entete[9] = 2;
  const ligne = Buffer.alloc(1 + largeur * 3);
  for (let x = 0; x < largeur; x++) ligne.set(couleur, 1 + x * 3);
  const brut = Buffer.concat(Array.from({ length: hauteur }, () => ligne));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    morceau("IHDR", entete),
    morceau("IDAT", deflateSync(brut)),
    morceau("IEND", Buffer.alloc(0)),
  ]);
}

/** Width and height written in a PNG data address's header. */
function taillePng(dataUrl: string): [number, number] {
  const octets = Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ""), "base64");
  return [octets.readUInt32BE(16), octets.readUInt32BE(20)];
}

/** Picks a file in a file control the way a person would, from bytes made here. */
async function choisirFichier(nav: Navigateur, testId: string, nom: string, type: string, contenu: Buffer): Promise<void> {
  await nav.execute(
    (id: string, n: string, t: string, b64: string) => {
      const octets = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const transfert = new DataTransfer();
      transfert.items.add(new File([octets], n, { type: t }));
      const champ = document.querySelector(`[data-testid="${id}"]`) as HTMLInputElement;
      champ.files = transfert.files;
      champ.dispatchEvent(new Event("change", { bubbles: true }));
    },
    testId,
    nom,
    type,
    contenu.toString("base64"),
  );
}

/** Every row of every store of the local database, keyed by store, rows sorted by key. */
async function lireBase(nav: Navigateur): Promise<Record<string, unknown[]>> {
  const noms = await nav.execute(
    (base: string) =>
      new Promise<string[]>((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const noms = [...r.result.objectStoreNames];
          r.result.close();
          ok(noms);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
  );
  const resultat: Record<string, unknown[]> = {};
  for (const nom of noms) resultat[nom] = await lireTable(nav, nom);
  return resultat;
}

async function structureStockee(nav: Navigateur): Promise<Record<string, unknown>> {
  const base = await lireBase(nav);
  const ligne = (base.parametres as { cle: string; valeur: Record<string, unknown> }[]).find((l) => l.cle === "structure");
  return ligne?.valeur ?? {};
}

function registres(base: Record<string, unknown[]>): Record<string, unknown[]> {
  const tables: Record<string, unknown[]> = {};
  for (const [nom, lignes] of Object.entries(base)) {
    if (!TABLES_HORS_REGISTRES.includes(nom)) tables[nom] = [...(lignes as { id: string }[])].sort((a, b) => (a.id < b.id ? -1 : 1));
  }
  return tables;
}

async function attendreTexte(nav: Navigateur, id: string, attendu: RegExp | string): Promise<string> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = (await present(nav, id)) ? await texte(nav, id) : "";
      return typeof attendu === "string" ? dernier === attendu : attendu.test(dernier);
    },
    { timeout: 30000, timeoutMsg: `${id} never read ${attendu} (last: ${dernier})` },
  );
  return dernier;
}

const messageParametres = (nav: Navigateur) => nav.execute(() => document.querySelector('[data-testid="parametres-message"] span')?.textContent ?? "");

async function attendreMessageParametres(nav: Navigateur, attendu: string | RegExp): Promise<string> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = await messageParametres(nav);
      return typeof attendu === "string" ? dernier === attendu : attendu.test(dernier);
    },
    { timeout: 60000, timeoutMsg: `settings message never read ${attendu} (last: ${dernier})` },
  );
  return dernier;
}

/** Waits a bounded time for a file named by `motif` in `dossier`, other than those in `deja`. */
/** The X display shows a frame or two after the page: let it catch up before the picture. */
async function photographier(session: SessionBureau, nom: string): Promise<void> {
  await session.navigateur.pause(800);
  await capturerEcran(session.affichage, nom);
}

async function ouvrirParametres(nav: Navigateur): Promise<void> {
  await cliquer(nav, "entete-parametres");
  await attendre(nav, "ecran-parametres");
}

async function ouvrirJournal(nav: Navigateur): Promise<void> {
  await cliquer(nav, "lateral-journal");
  await attendre(nav, "ecran-journal");
  await nav.waitUntil(async () => (await nav.$$('[data-testid="journal-ligne"]')).length > 0, { timeout: 20000, timeoutMsg: "journal never listed" });
}

async function lignesJournal(nav: Navigateur): Promise<string[][]> {
  return nav.execute(() =>
    [...document.querySelectorAll('[data-testid="journal-ligne"]')].map((l) => [...l.querySelectorAll("td")].map((c) => c.textContent ?? "")),
  );
}

const LOGO = png(320, 160, [20, 90, 200]);
const SIGNATURE = png(240, 90, [10, 10, 10]);
const CACHET = png(150, 150, [200, 30, 30]);
const PHOTO = png(3000, 1500, [40, 160, 60]);

describe("settings, journal and backups in the desktop window", () => {
  let session: SessionBureau;
  let nav: Navigateur;
  let documents = "";

  beforeAll(async () => {
    // The system's file opener, replaced by one that writes down what it was asked to open.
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
    nav = session.navigateur;
    documents = join(session.home, "Documents", DOSSIER_APP);
    await creerProprietaire(nav);
    await chargerExemples(nav);
  });

  it("journals a new identity and shows it in the next document's header", async () => {
    await ouvrirParametres(nav);
    await vider(nav, "parametres-nomOrganisme");
    await saisir(nav, "parametres-nomOrganisme", "Clinique juridique du Pool");
    await cliquer(nav, "parametres-enregistrer-identite");
    await attendreMessageParametres(nav, "Identité et préférences documentaires enregistrées.");
    expect((await structureStockee(nav)).nomOrganisme).toBe("Clinique juridique du Pool");
    await capturer(nav, "bureau-parametres");

    await ouvrirJournal(nav);
    const [derniere] = await lignesJournal(nav);
    expect(derniere.slice(1, 4)).toEqual(["proprietaire", "MAJ_PARAMETRES", "structure"]);
    expect(derniere[0]).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);

    await cliquer(nav, "journal-apercu");
    await attendre(nav, "visualiseur-a4-interne");
    expect(await texte(nav, "doc-a4-header-3col")).toContain("Clinique juridique du Pool");
    await cliquer(nav, "fermer-apercu");
  });

  it("verifies the chain, then saves the journal document as a PDF without opening it, then for the external reader", async () => {
    const nombre = (await lireBase(nav)).journal.length;
    await cliquer(nav, "journal-verifier");
    await attendreTexte(nav, "journal-verification", `Chaîne SHA-256 intacte (${nombre} entrées).`);
    await photographier(session, "bureau-journal");

    await cliquer(nav, "journal-apercu");
    await attendre(nav, "visualiseur-a4-interne");
    expect(await nav.$('[data-testid="apercu-feuille-a4"]').getAttribute("data-orientation")).toBe("landscape");
    await cliquer(nav, "apercu-telecharger-pdf");
    await statutVisualiseur(nav, /^Fichier enregistré dans : /);
    const nom = await nouveauFichier(documents, /^Journal-Audit-SHA256-jvp-landscape-\d{13}\.pdf$/);
    const chemin = join(documents, nom);
    expect(execFileSync("pdfinfo", [chemin]).toString()).toMatch(/Page size:\s+841\.89 x 595\.28 pts \(A4\)/);
    const textePdf = execFileSync("pdftotext", ["-layout", chemin, "-"]).toString();
    expect(textePdf).toContain(`Chaîne SHA-256 intacte (${nombre} entrées).`);
    expect(textePdf).toContain("MAJ_PARAMETRES");
    expect(existsSync(ouvertures)).toBe(false);

    const deja = readdirSync(documents);
    await cliquer(nav, "doc-menu-plus-actions");
    await cliquer(nav, "apercu-ouvrir-externe");
    const second = await nouveauFichier(documents, /^Journal-Audit-SHA256-jvp-landscape-\d{13}\.pdf$/, deja);
    for (let i = 0; i < 50 && !existsSync(ouvertures); i++) await new Promise((r) => setTimeout(r, 200));
    expect(readFileSync(ouvertures, "utf8").trim().split("\n")).toEqual([join(documents, second)]);
    await cliquer(nav, "fermer-apercu");
  });

  it("reports an entry removed from the database at its index", async () => {
    await nav.execute(
      (base: string) =>
        new Promise<void>((ok, ko) => {
          const r = indexedDB.open(base);
          r.onsuccess = () => {
            const tx = r.result.transaction("journal", "readwrite");
            const requete = tx.objectStore("journal").index("horodatage").getAll();
            // The entries' content is sealed on disk; taking one out is what a copy of the files allows.
            requete.onsuccess = () => tx.objectStore("journal").delete((requete.result[1] as { id: string }).id);
            tx.oncomplete = () => {
              r.result.close();
              ok();
            };
            tx.onerror = () => ko(tx.error);
          };
        }),
      BASE_LOCALE,
    );
    await cliquer(nav, "journal-verifier");
    await attendreTexte(nav, "journal-verification", "Anomalie détectée à l'index 1.");
  });

  it("embeds an imported logo, signature and stamp in the next PDF; bounds a large photo; refuses a file that is no image", async () => {
    await ouvrirParametres(nav);
    for (const [visuel, contenu] of [["logo", LOGO], ["signature", SIGNATURE], ["cachet", CACHET]] as const) {
      await choisirFichier(nav, `parametres-import-${visuel}`, `${visuel}.png`, "image/png", contenu);
      await attendre(nav, `parametres-apercu-${visuel}`);
    }
    await attendreMessageParametres(nav, "Visuel importé et activé pour vos documents A4.");
    const stockee = await structureStockee(nav);
    expect([stockee.afficherLogo, stockee.apposerSignature, stockee.apposerCachet]).toEqual([true, true, true]);
    expect(taillePng(String(stockee.logoDataUrl))).toEqual([320, 160]);
    await cliquer(nav, "parametres-onglet-visuels");
    await photographier(session, "bureau-parametres-visuels");
    await cliquer(nav, "parametres-onglet-visuels");

    await choisirFichier(nav, "parametres-import-cachet", "notes.png", "image/png", Buffer.from("ceci n'est pas une image"));
    await attendreMessageParametres(nav, "Impossible de charger ce fichier image.");
    expect(await structureStockee(nav)).toEqual(stockee);

    await cliquer(nav, "lateral-accueil");
    await cliquer(nav, "accueil-synthese");
    await attendre(nav, "visualiseur-a4-interne");
    await photographier(session, "bureau-visualiseur-synthese");
    await cliquer(nav, "apercu-telecharger-pdf");
    await statutVisualiseur(nav, /^Fichier enregistré dans : /);
    const nom = await nouveauFichier(documents, /^Synthese-jvp-portrait-\d{13}\.pdf$/);
    const liste = execFileSync("pdfimages", ["-list", join(documents, nom)]).toString();
    for (const [l, h] of [[320, 160], [240, 90], [150, 150]]) expect(liste).toMatch(new RegExp(`^\\s*1\\s+\\d+\\s+image\\s+${l}\\s+${h}\\s`, "m"));
    expect(execFileSync("pdftotext", [join(documents, nom), "-"]).toString()).toContain("Clinique juridique du Pool");
    await cliquer(nav, "fermer-apercu");

    await ouvrirParametres(nav);
    await choisirFichier(nav, "parametres-import-logo", "photo.png", "image/png", PHOTO);
    await nav.waitUntil(async () => taillePng(String((await structureStockee(nav)).logoDataUrl))[0] !== 320, { timeout: 30000, timeoutMsg: "photo never stored" });
    expect(taillePng(String((await structureStockee(nav)).logoDataUrl))).toEqual([800, 400]);
  });

  it("exports an encrypted backup into the app folder and restores it into a second fresh profile", async () => {
    const avant = registres(await lireBase(nav));
    // The window's back action closes the modal and stays on the settings.
    await cliquer(nav, "parametres-sauvegarde-exporter");
    await attendre(nav, "modal-sauvegarde");
    await nav.back();
    await nav.waitUntil(async () => !(await present(nav, "modal-sauvegarde")), { timeout: 10000, timeoutMsg: "the back action left the backup modal open" });
    expect(await present(nav, "ecran-parametres")).toBe(true);

    await cliquer(nav, "parametres-sauvegarde-exporter");
    await attendre(nav, "modal-sauvegarde");
    await saisir(nav, "sauvegarde-phrase", "phrase de test 2026");
    await cliquer(nav, "sauvegarde-valider");
    await attendreMessageParametres(nav, /^Sauvegarde chiffrée AES-256-GCM créée\. Fichier enregistré dans : /);
    const nom = await nouveauFichier(documents, /^jvp-sauvegarde-\d{13}\.okavix\.json$/);
    const fichier = readFileSync(join(documents, nom));
    await session.fermer();

    const second = await demarrerBureau(homeTemporaire());
    const nav2 = second.navigateur;
    await creerProprietaire(nav2);
    expect(await texte(nav2, "accueil-total")).toBe("0");
    await ouvrirParametres(nav2);
    await choisirFichier(nav2, "sauvegarde-fichier", nom, "application/json", fichier);
    await attendre(nav2, "modal-sauvegarde");
    await saisir(nav2, "sauvegarde-phrase", "phrase de test 2026");
    await cliquer(nav2, "sauvegarde-valider");
    await attendreMessageParametres(nav2, "Sauvegarde restaurée : 5 module(s), 15 fiche(s).");
    expect(registres(await lireBase(nav2))).toEqual(avant);
    await cliquer(nav2, "lateral-accueil");
    await attendreTexte(nav2, "accueil-total", "15");
    expect(await texte(nav2, "accueil-titre")).toContain("Clinique juridique du Pool");
  });
});

describe("synthesis report and settings on a phone in Chromium", () => {
  it("opens the report in the viewer, zooms, saves it as a download; shows the settings", async () => {
    const { url } = await servirDist();
    const telechargements = mkdtempSync(join(tmpdir(), "okavix-telechargements-"));
    try {
      const nav = await ouvrirDansChromium(url, { largeur: 390, hauteur: 844 });
      await nav.sendCommandAndGetResult("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: telechargements });
      await creerProprietaire(nav);
      await chargerExemples(nav);
      await cliquer(nav, "accueil-synthese");
      await attendre(nav, "visualiseur-a4-interne");
      expect(await texte(nav, "doc-page-ind")).toBe("Page 1 sur 1");
      const zoom = await texte(nav, "doc-zoom-pct");
      await cliquer(nav, "doc-zoom-plus");
      expect(await texte(nav, "doc-zoom-pct")).not.toBe(zoom);
      await capturer(nav, "chromium-telephone-synthese");
      await cliquer(nav, "apercu-telecharger-pdf");
      const nom = await nouveauFichier(telechargements, /^Synthese-jvp-portrait-\d{13}\.pdf$/);
      expect(execFileSync("pdfinfo", [join(telechargements, nom)]).toString()).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
      expect(execFileSync("pdftotext", ["-layout", join(telechargements, nom), "-"]).toString()).toContain("TOTAL GÉNÉRAL");
      await cliquer(nav, "fermer-apercu");

      await cliquer(nav, "inferieure-plus");
      await cliquer(nav, "tiroir-plus-parametres");
      await attendre(nav, "ecran-parametres");
      await capturer(nav, "chromium-telephone-parametres");
      expect(await present(nav, "parametres-section-affichage")).toBe(true);
    } finally {
      rmSync(telechargements, { recursive: true, force: true });
    }
  });
});
