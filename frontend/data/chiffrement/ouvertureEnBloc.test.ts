import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { db } from "../base.ts";
import { journaliser, lireJournalEnOrdre } from "../journal.ts";
import { viderBase } from "../test-utils.ts";
import { ouvertureConnue, viderOuvertures } from "./cacheOuvertures.ts";
import { ErreurDechiffrement, identiteScelle } from "./chiffreur.ts";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";
import { CHAMP_SCELLE } from "./ligneScellee.ts";
import { lignesStockees } from "./lignesStockees.ts";
import { ouvrirLignesEnBloc } from "./ouvertureEnBloc.ts";
import { ecrireBrut } from "./test-utils.ts";

const CLE = Uint8Array.from({ length: 32 }, (_, i) => i + 3);
const NOM = "Zérbinette Ouédraogo-Kaboré";

/** 600 entries sealed (more than one batch), then one written in clear by an older version. */
async function journalMixte(): Promise<void> {
  installerCleDonnees(CLE);
  for (let i = 0; i < 600; i++) await journaliser(NOM, "MODIFICATION", `permanences_ecoute_juridique:f${i}`, `version=${i}`);
  await ecrireBrut("journal", [{ id: "ancienne", horodatage: "2020-01-01T00:00:00.000Z", utilisateur: NOM, action: "CREATION", cible: "x", details: "", hash_precedent: "a", hash_courant: "b" }]);
  viderOuvertures();
}

const sources: [string, SubtleCrypto | undefined][] = [
  ["the browser's AES-GCM", globalThis.crypto.subtle],
  ["the page's own cipher", undefined],
];

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe.each(sources)("opening a whole table at once with %s", (_, subtle) => {
  it("gives every row as the database reads it, in the stored order, clear rows as they are", async () => {
    await journalMixte();
    const ouvertes = await ouvrirLignesEnBloc(await lignesStockees("journal"), subtle);
    expect(ouvertes).toEqual(await db.journal.toArray());
    expect(ouvertes.filter((e) => (e as { utilisateur: string }).utilisateur === NOM)).toHaveLength(601);
  });

  it("leaves the cache of opened values as it was", async () => {
    await journalMixte();
    const stockees = await lignesStockees("journal");
    await ouvrirLignesEnBloc(stockees, subtle);
    const scelle = (stockees[0] as Record<string, Uint8Array>)[CHAMP_SCELLE];
    expect(ouvertureConnue(identiteScelle(scelle))).toBeUndefined();
  });

  it.each([
    ["a changed byte", (s: Uint8Array) => void (s[40] ^= 1)],
    ["a changed tag", (s: Uint8Array) => void (s[s.length - 1] ^= 0x80)],
    ["an unknown layout", (s: Uint8Array) => void (s[0] = 9)],
  ])("refuses the whole read on %s", async (_cas, abimer) => {
    await journalMixte();
    const stockees = await lignesStockees("journal");
    abimer((stockees[450] as Record<string, Uint8Array>)[CHAMP_SCELLE]);
    await expect(ouvrirLignesEnBloc(stockees, subtle)).rejects.toBeInstanceOf(ErreurDechiffrement);
  });

  it("refuses sealed rows without a key, and reads clear ones without one", async () => {
    await journalMixte();
    const stockees = await lignesStockees("journal");
    oublierCleDonnees();
    await expect(ouvrirLignesEnBloc(stockees, subtle)).rejects.toBeInstanceOf(ErreurDechiffrement);
    const claires = stockees.filter((l) => !(CHAMP_SCELLE in (l as object)));
    expect(await ouvrirLignesEnBloc(claires, subtle)).toEqual(claires);
  });
});

it("reads the journal in the chain's order whether its entries are sealed or not", async () => {
  await journaliser(NOM, "INITIALISATION", "appareil_maitre", "");
  installerCleDonnees(CLE);
  await journaliser(NOM, "CREATION", "permanences_ecoute_juridique:f1", "version=1");
  await journaliser(NOM, "MODIFICATION", "permanences_ecoute_juridique:f1", "version=2");
  expect((await lireJournalEnOrdre()).map((e) => e.action)).toEqual(["INITIALISATION", "CREATION", "MODIFICATION"]);
});
