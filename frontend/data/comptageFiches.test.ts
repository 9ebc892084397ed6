import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db } from "./base.ts";
import { compterFichesHorsFormation } from "./comptageFiches.ts";
import { enregistrerFiche } from "./fiches.ts";
import { viderBase } from "./test-utils.ts";
import { tailleOuvertures, viderOuvertures } from "./chiffrement/cacheOuvertures.ts";
import { ErreurDechiffrement } from "./chiffrement/chiffreur.ts";
import { installerCleDonnees, oublierCleDonnees } from "./chiffrement/cleActive.ts";
import { CHAMP_SCELLE } from "./chiffrement/ligneScellee.ts";
import { ouverturesEnAttente } from "./chiffrement/ouvertureAnticipee.ts";
import { ecrireBrut, lignesBrutes } from "./chiffrement/test-utils.ts";

const TABLE = "permanences_ecoute_juridique";
const CLE = Uint8Array.from({ length: 32 }, (_, i) => 3 * i + 5);

/** Six records: three ordinary, one sample, two training; and one row of an older version, in clear. */
async function registre(): Promise<void> {
  for (let i = 0; i < 3; i++) await enregistrerFiche(TABLE, { id: `f${i}`, beneficiaire_nom: `Bénéficiaire ${i}` }, "proprietaire");
  await enregistrerFiche(TABLE, { id: "exemple", beneficiaire_nom: "Exemple", est_exemple: true }, "proprietaire");
  for (let i = 0; i < 2; i++) await enregistrerFiche(TABLE, { id: `formation${i}`, beneficiaire_nom: "Apprenant" }, "proprietaire", true);
  await ecrireBrut(TABLE, [{ id: "ancienne", beneficiaire_nom: "Ancienne", est_formation: false, cree_le: "2025-01-01", modifie_le: "2025-01-01" }]);
}

const attendreOuvertures = () => vi.waitFor(() => expect(ouverturesEnAttente()).toBe(0), { timeout: 5000, interval: 10 });

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe("counting a module's records on the rows as stored", () => {
  it.each([
    ["without a data key", false],
    ["with the rows sealed", true],
  ])("gives the count of the opened records but training, %s", async (_, chiffree) => {
    if (chiffree) installerCleDonnees(CLE);
    await registre();
    const attendu = await db.tableModule(TABLE).filter((f) => f.est_formation !== true).count();
    expect(attendu).toBe(5);
    expect(await compterFichesHorsFormation(TABLE)).toBe(attendu);
    await attendreOuvertures();
  });

  it.each([
    ["with Web Crypto", false],
    ["with the page's own cipher, where Web Crypto is missing", true],
  ])("opens the sealed rows it read in the background %s, so the module's read decrypts none of them", async (_, sansWebCrypto) => {
    installerCleDonnees(CLE);
    await registre();
    viderOuvertures();
    const aleatoire = globalThis.crypto;
    try {
      if (sansWebCrypto) vi.stubGlobal("crypto", { getRandomValues: aleatoire.getRandomValues.bind(aleatoire) });
      await compterFichesHorsFormation(TABLE);
      await attendreOuvertures();
    } finally {
      vi.unstubAllGlobals();
    }
    const scellees = (await lignesBrutes())[TABLE].filter((l) => (l as Record<string, unknown>)[CHAMP_SCELLE] !== undefined);
    expect(scellees).toHaveLength(6);
    expect(tailleOuvertures().valeurs).toBe(6);
    const fiches = await db.tableModule(TABLE).toArray();
    expect(fiches.map((f) => f.beneficiaire_nom).sort()).toEqual(["Ancienne", "Apprenant", "Apprenant", "Bénéficiaire 0", "Bénéficiaire 1", "Bénéficiaire 2", "Exemple"]);
  });

  it("leaves a damaged row to the read, which still refuses it, and opens the others", async () => {
    installerCleDonnees(CLE);
    await registre();
    const brute = (await lignesBrutes())[TABLE].find((l) => (l as Record<string, unknown>).id === "f1") as Record<string, unknown>;
    const scelle = (brute[CHAMP_SCELLE] as Uint8Array).slice();
    scelle[scelle.length - 1] ^= 0x01;
    await ecrireBrut(TABLE, [{ ...brute, [CHAMP_SCELLE]: scelle }]);
    viderOuvertures();
    expect(await compterFichesHorsFormation(TABLE)).toBe(5);
    await attendreOuvertures();
    expect(tailleOuvertures().valeurs).toBe(5);
    await expect(db.tableModule(TABLE).get("f1")).rejects.toThrow(ErreurDechiffrement);
    expect((await db.tableModule(TABLE).get("f0"))?.beneficiaire_nom).toBe("Bénéficiaire 0");
  });

  it("stops opening ahead once the key is forgotten, and keeps nothing opened", async () => {
    installerCleDonnees(CLE);
    await registre();
    await compterFichesHorsFormation(TABLE);
    oublierCleDonnees();
    await attendreOuvertures();
    expect(tailleOuvertures().valeurs).toBe(0);
  });
});
