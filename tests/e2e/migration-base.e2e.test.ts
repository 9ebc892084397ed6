// A clear database made by the version before encryption (fixtures/base-avant-chiffrement.json,
// dumped from that version's window), encrypted in the real desktop window: after the owner's PIN
// the password is asked once, every row is sealed, the records, the journal's chain and the
// training results are still there, the typed names are in no file, and the next start opens
// through the keyring. Then the same database with one row no sealed form can hold: the window
// says the encryption failed, every row is left clear as it was, the application works on it, and
// once the row is mended the encryption goes through. Screenshots go to build/screenshots/.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { ecrireBaseBrute, lireBaseBrute, type BaseBrute } from "./baseBrute.ts";
import { ouvrirModule, rechercher } from "./ecranModule.ts";
import { fichiersContenant } from "./fichiersDisque.ts";
import { capturer, demarrerBureau, homeTemporaire, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendre, cliquer, lireTable, MOT_DE_PASSE_DONNEES, PIN, present, saisir, texte } from "./page.ts";
import { ouvrirEcran, verifierJournalAEcran } from "./proprietaire.ts";

afterAll(toutArreter);

const FIXTURE: BaseBrute & { faite_avec: string } = JSON.parse(readFileSync(join(import.meta.dirname, "fixtures", "base-avant-chiffrement.json"), "utf8"));
/** The names typed in the older version's window, in module1 and module2. */
const NOM = "Zérbinette Ouédraogo-Kaboré";
const AUTRE_NOM = "Hippolyte Ouédraogo-Kaboré";
const TABLE_MODULE2 = "mediations_communautaires";
const TOTAL_LIGNES = Object.values(FIXTURE.lignes).reduce((n, lignes) => n + lignes.length, 0);
const ENTREES_JOURNAL = FIXTURE.lignes.journal.length;
const MESSAGE_ECHEC = "Le chiffrement des fiches a échoué : les fiches sont restées telles quelles sur cet ordinateur.";

/** Which of the three start screens shows first: sign-in, the data password, or the encryption. */
async function premierEcran(nav: Navigateur): Promise<string> {
  const ecrans = ["ecran-connexion", "ecran-mot-de-passe-protection", "ecran-chiffrement-base", "ecran-accueil"];
  let vu = "";
  await nav.waitUntil(
    async () => {
      for (const e of ecrans) if (await present(nav, e)) vu = e;
      return vu !== "";
    },
    { timeout: 30000, timeoutMsg: "no start screen shown" },
  );
  return vu;
}

/** The owner's PIN on the sign-in screen, and the screen that follows it. */
async function signerPin(nav: Navigateur): Promise<string> {
  expect(await premierEcran(nav)).toBe("ecran-connexion");
  await saisir(nav, "connexion-pin", PIN);
  await cliquer(nav, "connexion-deverrouiller");
  await nav.waitUntil(async () => !(await present(nav, "ecran-connexion")), { timeout: 30000, timeoutMsg: "the PIN was not taken" });
  return premierEcran(nav);
}

/** Chooses the data password on the encryption screen and gives the result it shows. */
async function chiffrerAvecMotDePasse(nav: Navigateur, capture?: string): Promise<string> {
  await attendre(nav, "chiffrement-mot-de-passe");
  await saisir(nav, "chiffrement-mot-de-passe", MOT_DE_PASSE_DONNEES);
  await saisir(nav, "chiffrement-confirmation", MOT_DE_PASSE_DONNEES);
  if (capture) await capturer(nav, capture);
  await cliquer(nav, "chiffrement-lancer");
  return texte(nav, "chiffrement-resultat", 60000);
}

/**
 * A fresh HOME whose window, before any set-up, gets the older version's rows: the application
 * makes its database (through its own data layer), whose stores must be those the dump came from,
 * the rows are put in as they were stored, and the program is started again.
 */
async function demarrerSurBaseAvant(lignes: Record<string, unknown[]>): Promise<SessionBureau> {
  const session = await demarrerBureau(homeTemporaire());
  const nav = session.navigateur;
  await attendre(nav, "assistant-installation");
  expect(await lireBaseBrute(nav)).toBeNull();
  await lireTable(nav, "meta");
  const vide = await lireBaseBrute(nav);
  expect({ version: vide?.version, formes: vide?.formes }).toEqual({ version: FIXTURE.version, formes: FIXTURE.formes });
  expect(Object.values(vide!.lignes).flat()).toEqual([]);
  await ecrireBaseBrute(nav, lignes);
  // Closed and started again, as the newer version starts on a profile the older one used: the
  // rows lie in the database's files, not only in its journal.
  await session.fermer();
  return demarrerBureau(session.home);
}

/** A stored row is sealed when its content sits in `_chiffre` as bytes. */
const scellee = (ligne: unknown) => (ligne as { _chiffre?: { $type?: string } })._chiffre?.$type === "Uint8Array";

/** What the records, the journal and the training screens show of the older version's data. */
async function verifierEcrans(nav: Navigateur, entreesJournal: number): Promise<void> {
  for (const [moduleId, noms] of [["module1", [NOM]], ["module2", [NOM, AUTRE_NOM]]] as const) {
    await ouvrirModule(nav, moduleId);
    await rechercher(nav, moduleId, "Kaboré");
    const liste = await texte(nav, `liste-${moduleId}`);
    for (const nom of noms) expect(liste).toContain(nom);
  }
  expect(await verifierJournalAEcran(nav)).toBe(`Chaîne SHA-256 intacte (${entreesJournal} entrées).`);
  await ouvrirEcran(nav, "formation", "ecran-formation");
  expect(await texte(nav, "badge-formation-module1")).toBe("Réussi");
}

describe("a clear database of the version before encryption, in the desktop window", () => {
  it(`was dumped from commit ${FIXTURE.faite_avec} with the typed names, a training result and a journal`, () => {
    const texteFixture = JSON.stringify(FIXTURE.lignes);
    expect(texteFixture).toContain(NOM);
    expect(texteFixture).toContain(AUTRE_NOM);
    expect(FIXTURE.lignes.formation.length).toBeGreaterThan(0);
    expect(ENTREES_JOURNAL).toBeGreaterThan(2);
    expect(Object.values(FIXTURE.lignes).flat().some(scellee)).toBe(false);
  });

  it("asks for the data password once after the PIN, seals every row, and keeps records, journal and training", async () => {
    let session = await demarrerSurBaseAvant(FIXTURE.lignes);
    let nav = session.navigateur;
    const home = session.home;
    expect(await signerPin(nav)).toBe("ecran-chiffrement-base");
    expect(await chiffrerAvecMotDePasse(nav, "bureau-migration-mot-de-passe")).toBe(`Chiffrement terminé : ${TOTAL_LIGNES} lignes chiffrées sur cet ordinateur.`);
    await cliquer(nav, "chiffrement-continuer");
    expect(await premierEcran(nav)).toBe("ecran-accueil");

    await verifierEcrans(nav, ENTREES_JOURNAL + 1);
    const journal = await lireTable<Record<string, string>>(nav, "journal", "horodatage");
    expect(journal.at(-1)).toMatchObject({ action: "CHIFFREMENT_BASE", cible: "base_locale" });
    // Every row reads back as it was written by the older version; the journal has one entry more.
    for (const [store, lignes] of Object.entries(FIXTURE.lignes)) {
      const lues = await lireTable(nav, store);
      if (store === "journal") expect(lues.filter((e) => e.action !== "CHIFFREMENT_BASE")).toEqual(lignes);
      // Beside them, the wrapped key and the mark that the database is wholly sealed.
      else if (store === "meta") expect(lues.filter((l) => !["protection_cle_donnees", "base_scellee"].includes(l.cle as string))).toEqual(lignes);
      else expect(lues, store).toEqual(lignes);
    }
    // On disk, everything is sealed but the row holding the wrapped key.
    const brute = (await lireBaseBrute(nav))!;
    const enClair = Object.entries(brute.lignes).flatMap(([store, lignes]) => lignes.filter((l) => !scellee(l)).map((l) => `${store}:${(l as { cle?: string }).cle}`));
    expect(enClair).toEqual(["meta:protection_cle_donnees"]);

    // Closed, so that the web view has written everything it keeps.
    await session.fermer();
    for (const aiguille of [NOM, AUTRE_NOM, "Ouédraogo-Kaboré"]) expect(fichiersContenant(home, aiguille), aiguille).toEqual([]);

    session = await demarrerBureau(home);
    nav = session.navigateur;
    expect(await signerPin(nav)).toBe("ecran-accueil");
    await ouvrirModule(nav, "module1");
    await rechercher(nav, "module1", "Kaboré");
    expect(await texte(nav, "liste-module1")).toContain(NOM);
    await session.fermer();
  });

  it("says in French that it failed on a row it cannot seal, leaves every row clear as written, and goes through once it is mended", async () => {
    // A copy of a record of a table the encryption reaches after others, with a big integer:
    // IndexedDB stores it, no sealed form (JSON) can hold it.
    const modele = FIXTURE.lignes[TABLE_MODULE2][0] as Record<string, unknown>;
    const defectueuse = { ...modele, id: "ligne-defectueuse", montant_accorde: { $type: "BigInt", valeur: "125000" } };
    const avecDefaut = { ...FIXTURE.lignes, [TABLE_MODULE2]: [...FIXTURE.lignes[TABLE_MODULE2], defectueuse] };
    let session = await demarrerSurBaseAvant(avecDefaut);
    let nav = session.navigateur;
    const ecrite = (await lireBaseBrute(nav))!.lignes;
    expect(ecrite[TABLE_MODULE2]).toContainEqual(defectueuse);

    expect(await signerPin(nav)).toBe("ecran-chiffrement-base");
    expect(await chiffrerAvecMotDePasse(nav)).toBe(MESSAGE_ECHEC);
    await capturer(nav, "bureau-migration-echec");
    // Nothing sealed, nothing changed, no key row left behind.
    expect((await lireBaseBrute(nav))!.lignes).toEqual(ecrite);

    await cliquer(nav, "chiffrement-continuer");
    expect(await premierEcran(nav)).toBe("ecran-accueil");
    await verifierEcrans(nav, ENTREES_JOURNAL);
    const apres = (await lireBaseBrute(nav))!.lignes;
    expect(Object.values(apres).flat().filter(scellee)).toEqual([]);
    for (const [store, lignes] of Object.entries(ecrite)) expect(apres[store], store).toEqual(expect.arrayContaining(lignes));

    // The row mended (its big integer removed, as the older version would never have written it): the next start encrypts.
    const { montant_accorde: _retire, ...reparee } = defectueuse;
    await ecrireBaseBrute(nav, { [TABLE_MODULE2]: [reparee] });
    await session.fermer();
    // Still clear on disk, where the same search finds the names.
    const home = session.home;
    for (const aiguille of [NOM, AUTRE_NOM]) expect(fichiersContenant(home, aiguille), aiguille).not.toEqual([]);
    session = await demarrerBureau(home);
    nav = session.navigateur;
    expect(await signerPin(nav)).toBe("ecran-chiffrement-base");
    expect(await chiffrerAvecMotDePasse(nav)).toMatch(/^Chiffrement terminé : \d+ lignes chiffrées sur cet ordinateur\.$/);
    await cliquer(nav, "chiffrement-continuer");
    expect(await premierEcran(nav)).toBe("ecran-accueil");
    await verifierEcrans(nav, ENTREES_JOURNAL + 1);
    expect(await lireTable(nav, TABLE_MODULE2)).toContainEqual(reparee);
    const brute = (await lireBaseBrute(nav))!;
    expect(Object.values(brute.lignes).flat().filter((l) => !scellee(l)).map((l) => (l as { cle?: string }).cle)).toEqual(["protection_cle_donnees"]);
    await session.fermer();
    for (const aiguille of [NOM, AUTRE_NOM]) expect(fichiersContenant(home, aiguille), aiguille).toEqual([]);
  });
});
