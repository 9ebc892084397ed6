import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MODULES, TABLES_MODULES } from "../config/index.ts";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, verifierChaineJournal } from "../data/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { viderBase } from "../data/test-utils.ts";
import { chiffrerSauvegarde, dechiffrerSauvegarde } from "./chiffrement.ts";
import { texteEnveloppe } from "./fichier.ts";
import { lireDonneesSauvegarde } from "./lectureDonnees.ts";
import { ErreurSauvegardeInvalide, MESSAGES_SAUVEGARDE } from "./messages.ts";
import { exporterSauvegarde, restaurerSauvegarde } from "./operations.ts";
import { restaurerDonnees } from "./restauration.ts";
import { enregistreurCapture, etatBase, remplirBureau, STRUCTURE_BUREAU, texteEnregistre } from "./test-utils.ts";

const PHRASE = "Mfoa-2026 sauvegarde";
const PEU = 1000;
const INSTANT = new Date(1796160789088);
const COMPTE = { id: "c-1", identifiant: "chef", role: "proprietaire", actif: true };

beforeEach(viderBase);
afterEach(() => {
  vi.restoreAllMocks();
});

/** Exports the office as it stands and returns the file's text. */
async function exporter(): Promise<string> {
  const { demandes, enregistrer } = enregistreurCapture();
  const issue = await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { maintenant: INSTANT, iterations: PEU, enregistrer });
  expect(issue.ok).toBe(true);
  expect(demandes).toHaveLength(1);
  return texteEnregistre(demandes[0]);
}

const journalOrdonne = () => db.journal.orderBy("horodatage").toArray();

describe("export", () => {
  it("saves one two-space JSON envelope named after the instant, without opening it", async () => {
    await remplirBureau();
    const { demandes, enregistrer } = enregistreurCapture();
    const issue = await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { maintenant: INSTANT, iterations: PEU, enregistrer });
    expect(issue).toEqual({
      ok: true,
      message:
        "Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : C:\\Users\\juriste\\Documents\\OKAVIX\\jvp-sauvegarde-1796160789088.okavix.json",
    });
    expect(demandes).toEqual([
      expect.objectContaining({ nomFichier: "jvp-sauvegarde-1796160789088.okavix.json", typeMime: "application/json", ouvrirApres: false }),
    ]);
    const texte = texteEnregistre(demandes[0]);
    expect(texte.startsWith('{\n  "version": 1,\n  "algorithme": "AES-256-GCM",\n  "kdf": "PBKDF2-SHA-256",\n  "iterations": 1000,\n  "sel": [\n    ')).toBe(true);
    expect(texte).toBe(JSON.stringify(JSON.parse(texte), null, 2));
  });

  it("holds the package identifier, the instant, the identity and every record of every register, nothing else", async () => {
    await remplirBureau();
    await db.comptes.put(COMPTE);
    const base = await etatBase();
    const donnees = await dechiffrerSauvegarde(JSON.parse(await exporter()), PHRASE);

    expect(Object.keys(donnees)).toEqual(["application", "exporte_le", "structure", ...MODULES.map((m) => m.table)]);
    expect(donnees.application).toBe("com.okavix.jurivex");
    expect(donnees.exporte_le).toBe("2026-12-01T21:33:09.088Z");
    expect(donnees.structure).toEqual(STRUCTURE_BUREAU);
    for (const table of TABLES_MODULES) expect(donnees[table], table).toEqual(base[table]);
    // Samples and training records travel too.
    expect(donnees.permanences_ecoute_juridique).toContainEqual(expect.objectContaining({ id: "ex-module1-1", est_exemple: true }));
    expect(donnees.fonds_aide_juridique).toContainEqual(expect.objectContaining({ id: "formation-1", est_formation: true }));
  });

  it.each([
    ["a page without Web Crypto", () => vi.spyOn(crypto, "subtle", "get").mockReturnValue(undefined as never), MESSAGES_SAUVEGARDE.cryptoIndisponible],
    ["a database that cannot be read", () => vi.spyOn(db, "transaction").mockRejectedValue(new Error("")), MESSAGES_SAUVEGARDE.echecExport],
  ])("with %s, saves nothing and gives the error's text or the general one", async (_cas, panne, message) => {
    const { demandes, enregistrer } = enregistreurCapture();
    panne();
    expect(await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { iterations: PEU, enregistrer })).toEqual({ ok: false, erreur: message });
    expect(demandes).toEqual([]);
  });

  it("reports only the save routine's message when saving fails", async () => {
    const echec = async () => ({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
    expect(await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { iterations: PEU, enregistrer: echec })).toEqual({
      ok: true,
      message: "Échec d'enregistrement Windows : disque plein",
    });
  });
});

describe("restore", () => {
  it.each([
    ["its text", (texte: string) => texte],
    ["the picked file itself", (texte: string) => new Blob([texte])],
  ])("from %s, gives back the registers and identity as exported, journals once and keeps the chain intact", async (_forme, fichier) => {
    await remplirBureau();
    await db.comptes.put(COMPTE);
    const exporte = await etatBase();
    const texte = await exporter();

    // Work done after the backup, which the restore undoes.
    await enregistrerFiche("permanences_ecoute_juridique", { id: "module1-reel", statut: "Urgence sociale" }, "chef");
    await supprimerFiches("permanences_ecoute_juridique", ["ex-module1-2"], "chef");
    await enregistrerFiche("orientations_aide_legale", { id: "apres-sauvegarde" }, "chef");
    await db.parametres.put({ cle: "structure", valeur: { ...STRUCTURE_BUREAU, nomOrganisme: "Autre nom", logoDataUrl: undefined } });
    const journalAvant = await journalOrdonne();

    const lignes = TABLES_MODULES.reduce((n, t) => n + exporte[t].length, 0);
    expect(await restaurerSauvegarde(fichier(texte), PHRASE, "chef")).toEqual({
      ok: true,
      message: `Sauvegarde restaurée : 5 module(s), ${lignes} fiche(s).`,
      restauration: { tables: 5, lignes, structure: STRUCTURE_BUREAU },
    });

    const restaure = await etatBase();
    for (const table of TABLES_MODULES) expect(restaure[table], table).toEqual(exporte[table]);
    expect(restaure.parametres).toEqual(exporte.parametres);
    expect(restaure.comptes).toEqual([COMPTE]);

    const journal = await journalOrdonne();
    expect(journal.slice(0, -1)).toEqual(journalAvant);
    expect(journal.at(-1)).toMatchObject({
      utilisateur: "chef",
      action: "RESTAURATION_SAUVEGARDE",
      cible: "base_locale",
      details: `tables=5;lignes=${lignes}`,
    });
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: journalAvant.length + 1 });

    // The restored sample's tombstone goes; the tombstone of a record absent from the backup stays.
    expect((await lireTombstones()).map((t) => `${t.table}|${t.id}`)).toEqual(["mediations_communautaires|module2-efface"]);
  });

  it("replaces only the tables listed, empties a table listed empty and keeps the identity without one", async () => {
    await remplirBureau();
    const avant = await etatBase();
    const campagne = { id: "c-9", theme_juridique: "Foncier", version_enregistrement: 7, cree_le: "2025-01-02T03:04:05.006Z" };
    const donnees = {
      orientations_aide_legale: [],
      campagnes_acces_droit: [campagne],
      structure: "pas un objet",
      // Not module tables: never restored.
      comptes: [{ id: "intrus", identifiant: "intrus", role: "proprietaire" }],
      journal: [],
    };
    expect(await restaurerDonnees(donnees, "proprietaire")).toEqual({ tables: 2, lignes: 1 });

    const apres = await etatBase();
    expect(apres.orientations_aide_legale).toEqual([]);
    expect(apres.campagnes_acces_droit).toEqual([campagne]);
    for (const table of ["permanences_ecoute_juridique", "mediations_communautaires", "fonds_aide_juridique", "parametres", "comptes", "meta"]) {
      expect(apres[table], table).toEqual(avant[table]);
    }
    expect((await journalOrdonne()).at(-1)).toMatchObject({ utilisateur: "proprietaire", details: "tables=2;lignes=1" });
  });

  describe("gives the invalid-file message and changes nothing for", async () => {
    const bonne = await chiffrerSauvegarde({ permanences_ecoute_juridique: [{ id: "x" }] }, PHRASE, PEU);
    const octetModifie = { ...bonne, donnees: bonne.donnees.map((v, i) => (i === 3 ? v ^ 4 : v)) };
    const sansId = await chiffrerSauvegarde({ permanences_ecoute_juridique: [{ id: "a" }, { nom: "sans identifiant" }] }, PHRASE, PEU);
    const chiffrer = (donnees: Record<string, unknown>) => chiffrerSauvegarde(donnees, PHRASE, PEU).then(texteEnveloppe);
    const fiches = [{ id: "n-1" }];
    const identite = (structure: unknown) => chiffrer({ structure, permanences_ecoute_juridique: fiches });
    it.each([
      ["a wrong passphrase", texteEnveloppe(bonne), "mfoa-2026 sauvegarde"],
      ["a flipped byte in the data", texteEnveloppe(octetModifie), PHRASE],
      ["a truncated file", texteEnveloppe(bonne).slice(0, 400), PHRASE],
      ["a file that is not JSON", "Ceci n'est pas une sauvegarde.", PHRASE],
      ["an empty file", "", PHRASE],
      ["JSON of another shape", '{ "version": 1, "donnees": "AAAA" }', PHRASE],
      ["a JSON list", "[1, 2, 3]", PHRASE],
      ["a record without an id", texteEnveloppe(sansId), PHRASE],
      // The same id twice in one table: only one would be stored while both were counted.
      ["a repeated record id", await chiffrer({ permanences_ecoute_juridique: [{ id: "d", nom: "A" }, { id: "e" }, { id: "d", nom: "B" }] }), PHRASE],
      // Identities that would break the dashboard and every signed document at each start.
      ["an identity with an object as name and a number as city", await identite({ nomOrganisme: { x: 1 }, villeSignature: 5 }), PHRASE],
      ["an identity with a null signatory", await identite({ signataireNom: null }), PHRASE],
      ["an identity with a list of objects as header lines", await identite({ niveaux: ["Ministère", { ligne: 2 }] }), PHRASE],
      ["an identity with a text as logo flag", await identite({ afficherLogo: "oui" }), PHRASE],
      ["an identity with a web address as logo", await identite({ logoDataUrl: "https://exemple.org/logo.png" }), PHRASE],
      ["an identity with an SVG stamp", await identite({ cachetDataUrl: "data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=" }), PHRASE],
      ["an identity with a PNG label on other content", await identite({ signatureDataUrl: "data:image/png;base64,PHNjcmlwdD4=" }), PHRASE],
    ])("%s", async (_cas, texte, phrase) => {
      await remplirBureau();
      const avant = await etatBase();
      expect(await restaurerSauvegarde(texte, phrase, "chef")).toEqual({ ok: false, erreur: MESSAGES_SAUVEGARDE.invalide });
      expect(await etatBase()).toEqual(avant);
    });
  });

  it("stores a checked identity: numbers as their text, known members only, and the shell gets it merged", async () => {
    await remplirBureau();
    const webp = "data:image/webp;base64,UklGRhYAAABXRUJQVlA4";
    const donnees = {
      structure: { nomOrganisme: "Maison du droit", villeSignature: 5, niveaux: ["Antenne", 2], cachetDataUrl: webp, apposerCachet: true, inconnu: { x: 1 } },
    };
    const resultat = await restaurerDonnees(donnees, "chef");
    const stockee = { nomOrganisme: "Maison du droit", villeSignature: "5", niveaux: ["Antenne", "2"], cachetDataUrl: webp, apposerCachet: true };
    expect(await db.parametres.get("structure")).toEqual({ cle: "structure", valeur: stockee });
    expect(resultat).toEqual({ tables: 0, lignes: 0, structure: { ...fusionnerStructure({}), ...stockee } });
  });

  describe("is all or nothing when storage fails part-way", () => {
    it("on a record the database cannot store, in the fourth table", async () => {
      await remplirBureau();
      const avant = await etatBase();
      const donnees = {
        structure: { nomOrganisme: "Nouveau nom" },
        permanences_ecoute_juridique: [{ id: "n-1" }],
        mediations_communautaires: [],
        orientations_aide_legale: [{ id: "n-3" }],
        campagnes_acces_droit: [{ id: "n-4", illisible: () => "une fonction ne se stocke pas" }],
        fonds_aide_juridique: [{ id: "n-5" }],
      };
      await expect(restaurerDonnees(donnees, "chef")).rejects.toThrow();
      expect(await etatBase()).toEqual(avant);
    });

    // Each register is parsed and checked when its turn comes, after the ones before it were written.
    const valide = '"permanences_ecoute_juridique":[{"id":"n-1"}],"mediations_communautaires":[{"id":"n-2"}]';
    it.each([
      ["a record without an id", `{${valide},"fonds_aide_juridique":[{"id":"n-5"},{"nom":"x"}]}`],
      ["a repeated id", `{${valide},"fonds_aide_juridique":[{"id":"n-5"},{"id":"n-5"}]}`],
      ["a register that is not JSON", `{${valide},"fonds_aide_juridique":[{"id":"n-5"},]}`],
      ["a register that is not UTF-8", `{${valide},"fonds_aide_juridique":[{"id":"\xff"}]}`],
    ])("on %s in the last register", async (_cas, texte) => {
      await remplirBureau();
      const avant = await etatBase();
      const octets = Uint8Array.from(texte, (c) => c.charCodeAt(0));
      const donnees = lireDonneesSauvegarde(octets, new Set(TABLES_MODULES));
      await expect(restaurerDonnees(donnees, "chef")).rejects.toThrow(ErreurSauvegardeInvalide);
      expect(await etatBase()).toEqual(avant);
    });

    it("on the journal entry, the last write", async () => {
      await remplirBureau();
      const texte = await exporter();
      await enregistrerFiche("permanences_ecoute_juridique", { id: "apres-sauvegarde" }, "chef");
      await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Après" } });
      await supprimerFiches("permanences_ecoute_juridique", ["ex-module1-1"], "chef");
      const avant = await etatBase();
      // The journal refuses the entry: its id is already taken.
      const existant = (await db.journal.toCollection().first())!;
      vi.spyOn(crypto, "randomUUID").mockReturnValue(existant.id as ReturnType<typeof crypto.randomUUID>);

      expect(await restaurerSauvegarde(texte, PHRASE, "chef")).toEqual({ ok: false, erreur: MESSAGES_SAUVEGARDE.invalide });
      expect(await etatBase()).toEqual(avant);
    });
  });
});
