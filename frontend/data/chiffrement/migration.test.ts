import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { db } from "../base.ts";
import { enregistrerFiche, supprimerFiches } from "../fiches.ts";
import { journaliser, lireJournalEnOrdre, verifierChaineJournal } from "../journal.ts";
import { viderBase } from "../test-utils.ts";
import { CLE_META_PROTECTION } from "./champsClairs.ts";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";
import { estLigneScellee } from "./ligneScellee.ts";
import { ACTION_CHIFFREMENT_BASE, baseContientDesLignesEnClair, chiffrerBaseEnPlace, CLE_META_BASE_SCELLEE, resteDesLignesASceller } from "./migration.ts";
import { SUFFIXE_COPIE } from "./renouvellementBase.ts";
import { ecrireBrut, lignesBrutes, ouSeLit } from "./test-utils.ts";

const NOM = "Zérbinette Ouédraogo-Kaboré";
const CLE = new Uint8Array(32).fill(9);
const PROTECTION = { cle: CLE_META_PROTECTION, valeur: { enveloppes: ["systeme", "mot_de_passe"] } };

/** A database written in clear, as before encryption existed: 3 records, 1 account, settings, a journal of 5. */
async function baseEnClair(): Promise<void> {
  oublierCleDonnees();
  await db.comptes.put({ id: "c1", identifiant: NOM, role: "proprietaire", actif: true });
  await db.parametres.put({ cle: "structure", valeur: { signataireNom: NOM } });
  await journaliser(NOM, "INITIALISATION", "appareil_maitre", "Clinique");
  await enregistrerFiche("permanences_ecoute_juridique", { id: "a", nom_beneficiaire: NOM }, NOM);
  await enregistrerFiche("mediations_communautaires", { id: "b", partie_invitee: NOM }, NOM);
  await enregistrerFiche("fonds_aide_juridique", { id: "c", libelle_source: NOM }, NOM);
  await supprimerFiches("mediations_communautaires", ["b"], NOM);
  await db.meta.put(PROTECTION);
}

const toutesScellees = (lignes: Record<string, unknown[]>) =>
  Object.values(lignes).every((rangees) => rangees.every((r) => estLigneScellee(r) || r === null || (r as { cle?: string }).cle === CLE_META_PROTECTION));

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe("encrypting a clear database in place", () => {
  it("seals every clear row, journals it, and keeps every record, the tombstones and the chain", async () => {
    await baseEnClair();
    const contenuAvant: Record<string, unknown[]> = {};
    for (const table of db.tables) contenuAvant[table.name] = await table.toArray();
    installerCleDonnees(CLE);
    expect(await baseContientDesLignesEnClair()).toBe(true);

    // comptes 1, parametres 1, journal 5, meta 1 (tombstones; the key row stays clear), records 2.
    expect(await chiffrerBaseEnPlace("proprietaire")).toEqual({ tables: 6, lignes: 10 });

    const lignes = await lignesBrutes();
    expect(ouSeLit(lignes, NOM)).toEqual([]);
    expect(toutesScellees(lignes)).toBe(true);
    expect(lignes.meta).toContainEqual(PROTECTION);
    expect(await baseContientDesLignesEnClair()).toBe(false);
    for (const table of db.tables) {
      if (table.name === "journal") continue;
      const apres = (await table.toArray()).filter((r) => (r as { cle?: string }).cle !== CLE_META_BASE_SCELLEE);
      expect(apres).toEqual(contenuAvant[table.name]);
    }
    const journal = await lireJournalEnOrdre();
    const parId = (a: { id: string }, b: { id: string }) => (a.id < b.id ? -1 : 1);
    expect(journal.slice(0, 5).sort(parId)).toEqual(contenuAvant.journal);
    expect(journal.at(-1)).toMatchObject({ utilisateur: "proprietaire", action: ACTION_CHIFFREMENT_BASE, cible: "base_locale", details: "tables=6;lignes=10" });
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 6 });
    // Given new files through a copy, which is gone.
    expect((await indexedDB.databases()).map((b) => b.name)).not.toContain(db.name + SUFFIXE_COPIE);
  });

  it("touches only the rows still in clear, and does nothing at all once everything is sealed", async () => {
    await baseEnClair();
    installerCleDonnees(CLE);
    await enregistrerFiche("permanences_ecoute_juridique", { id: "d", nom_beneficiaire: "Nouvelle" }, "chef");
    const scelleeAvant = (await lignesBrutes()).permanences_ecoute_juridique.find((r) => (r as { id: string }).id === "d");
    const resultat = await chiffrerBaseEnPlace("chef");
    expect(resultat.lignes).toBe(10);
    expect((await lignesBrutes()).permanences_ecoute_juridique).toContainEqual(scelleeAvant);

    const avant = await lignesBrutes();
    expect(await chiffrerBaseEnPlace("chef")).toEqual({ tables: 0, lignes: 0 });
    expect(await lignesBrutes()).toEqual(avant);
  });

  it("leaves the clear database exactly as it was when a row fails in the middle, and says why", async () => {
    await baseEnClair();
    // A value no sealed form can hold, in a table the rewrite reaches after others.
    await ecrireBrut("mediations_communautaires", [{ id: "defectueuse", montant: 10n }]);
    const avant = await lignesBrutes();
    installerCleDonnees(CLE);

    await expect(chiffrerBaseEnPlace("chef")).rejects.toThrow(/Impossible de chiffrer un enregistrement de la table « mediations_communautaires »/);
    expect(await lignesBrutes()).toEqual(avant);
    expect(await baseContientDesLignesEnClair()).toBe(true);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 5 });
  });

  it("refuses to run without a key, and finds nothing in clear in an empty database", async () => {
    await expect(chiffrerBaseEnPlace("chef")).rejects.toThrow("Aucune clé de données n'est installée");
    installerCleDonnees(CLE);
    expect(await baseContientDesLignesEnClair()).toBe(false);
    await db.meta.put(PROTECTION);
    expect(await baseContientDesLignesEnClair()).toBe(false);
  });

  it("finds a single clear row left among sealed ones", async () => {
    installerCleDonnees(CLE);
    await enregistrerFiche("campagnes_acces_droit", { id: "s1", lieu: "Moungali" }, "chef");
    expect(await baseContientDesLignesEnClair()).toBe(false);
    await ecrireBrut("formation", [{ id: "x::module1", apprenant_id: "x", module_id: "module1", etat: "en_cours", note: 8 }]);
    expect(await baseContientDesLignesEnClair()).toBe(true);
  });
});

describe("the start's question whether rows are left to seal", () => {
  const marquee = async () => (await db.meta.get(CLE_META_BASE_SCELLEE)) !== undefined;

  it("reads the rows until the database is found wholly sealed, then answers from the mark", async () => {
    await baseEnClair();
    installerCleDonnees(CLE);
    expect(await resteDesLignesASceller()).toBe(true);
    expect(await marquee()).toBe(false);

    await chiffrerBaseEnPlace("chef");
    expect(await marquee()).toBe(true);
    // Marked: a row written behind the database's back is no longer looked for at each start.
    await ecrireBrut("formation", [{ id: "x::module1", apprenant_id: "x", module_id: "module1", etat: "en_cours" }]);
    expect(await resteDesLignesASceller()).toBe(false);
    expect(await baseContientDesLignesEnClair()).toBe(true);
  });

  it("marks a database it finds wholly sealed, and leaves no mark when a rewrite fails", async () => {
    installerCleDonnees(CLE);
    await enregistrerFiche("campagnes_acces_droit", { id: "s1", lieu: "Moungali" }, "chef");
    expect(await resteDesLignesASceller()).toBe(false);
    expect(await marquee()).toBe(true);
    expect(estLigneScellee((await lignesBrutes()).meta.find((r) => (r as { cle: string }).cle === CLE_META_BASE_SCELLEE))).toBe(true);

    await viderBase();
    await baseEnClair();
    await ecrireBrut("mediations_communautaires", [{ id: "defectueuse", montant: 10n }]);
    installerCleDonnees(CLE);
    await expect(chiffrerBaseEnPlace("chef")).rejects.toThrow();
    expect(await marquee()).toBe(false);
    expect(await resteDesLignesASceller()).toBe(true);
  });

  it("is not asked without a key", async () => {
    await expect(resteDesLignesASceller()).rejects.toThrow("Aucune clé de données n'est installée");
  });
});
