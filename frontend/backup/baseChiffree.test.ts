import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { TABLES_MODULES } from "../config/index.ts";
import { db, enregistrerFiche, verifierChaineJournal } from "../data/index.ts";
import { installerCleDonnees, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { lignesBrutes, ouSeLit } from "../data/chiffrement/test-utils.ts";
import { viderBase } from "../data/test-utils.ts";
import { dechiffrerSauvegarde } from "./chiffrement.ts";
import { exporterSauvegarde, restaurerSauvegarde } from "./operations.ts";
import { enregistreurCapture, etatBase, remplirBureau, STRUCTURE_BUREAU, texteEnregistre } from "./test-utils.ts";

const PHRASE = "Mfoa-2026 sauvegarde";
const CLE = new Uint8Array(32).fill(11);
const NOM = "Zérbinette Ouédraogo-Kaboré";

async function exporter(): Promise<string> {
  const { demandes, enregistrer } = enregistreurCapture();
  expect((await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { iterations: 1000, enregistrer })).ok).toBe(true);
  return texteEnregistre(demandes[0]);
}

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe("backups of an encrypted database", () => {
  it.each([
    ["made with the data key installed", true],
    ["made before encryption", false],
  ])("%s hold the clear records and restore into the encrypted database sealed", async (_, chiffreeAvant) => {
    if (chiffreeAvant) installerCleDonnees(CLE);
    await remplirBureau();
    await enregistrerFiche("permanences_ecoute_juridique", { id: "temoin", beneficiaire_nom: NOM }, "chef");
    const avant = await etatBase();
    const texte = await exporter();

    // The file is the backup's own format: clear records under the passphrase, no sealed field.
    const donnees = await dechiffrerSauvegarde(JSON.parse(texte), PHRASE);
    for (const table of TABLES_MODULES) expect(donnees[table], table).toEqual(avant[table]);
    expect(JSON.stringify(donnees)).not.toContain("_chiffre");

    installerCleDonnees(CLE);
    await viderBase();
    const issue = await restaurerSauvegarde(texte, PHRASE, "chef");
    expect(issue.ok).toBe(true);
    const apres = await etatBase();
    for (const table of TABLES_MODULES) expect(apres[table], table).toEqual(avant[table]);
    expect(apres.parametres).toEqual(avant.parametres);
    expect(ouSeLit(await lignesBrutes(), NOM)).toEqual([]);
    expect(await verifierChaineJournal()).toMatchObject({ intact: true, total: 1 });
    expect((await db.journal.toArray())[0]).toMatchObject({ action: "RESTAURATION_SAUVEGARDE" });
  });
});
