import { describe, expect, it } from "vitest";
import { webcrypto } from "node:crypto";
import type { SourceCrypto } from "../commun/aleatoire.ts";
import {
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  ITERATIONS_MAX_RESTAURATION,
  phraseAssezLongue,
  type EnveloppeSauvegarde,
} from "./chiffrement.ts";
import { ErreurCryptoIndisponible, ErreurSauvegardeInvalide, MESSAGES_SAUVEGARDE } from "./messages.ts";

const PHRASE = "Phrase élevée 🔒";
const PEU = 1000;
const DONNEES = {
  application: "com.okavix.jurivex",
  structure: { nomOrganisme: "Clinique juridique Mfoa", mentionsDroite: "République du Congo\nDevise : FCFA (XAF)" },
  permanences_ecoute_juridique: [{ id: "f-1", beneficiaire_nom: "Mme Ngoma 😀", version_enregistrement: 3 }],
};

/** What a page served over plain http offers: random bytes but no `subtle`. */
const sansWebCrypto: SourceCrypto = { getRandomValues: (t) => webcrypto.getRandomValues(t as never) as never };

function avecOctet(enveloppe: EnveloppeSauvegarde, membre: "sel" | "iv" | "donnees", position: number, valeur: (v: number) => unknown) {
  const liste: unknown[] = [...enveloppe[membre]];
  const i = position < 0 ? liste.length + position : position;
  liste[i] = valeur(liste[i] as number);
  return { ...enveloppe, [membre]: liste };
}

describe("chiffrerSauvegarde / dechiffrerSauvegarde", () => {
  it("writes the envelope members and gives the data back with the passphrase", async () => {
    const enveloppe = await chiffrerSauvegarde(DONNEES, PHRASE, PEU);
    expect(Object.keys(enveloppe)).toEqual(["version", "algorithme", "kdf", "iterations", "sel", "iv", "donnees"]);
    expect(enveloppe).toMatchObject({ version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations: PEU });
    expect(enveloppe.sel).toHaveLength(16);
    expect(enveloppe.iv).toHaveLength(12);
    // Compact JSON as UTF-8, then the 16-byte tag.
    expect(enveloppe.donnees).toHaveLength(new TextEncoder().encode(JSON.stringify(DONNEES)).length + 16);
    for (const octet of [...enveloppe.sel, ...enveloppe.iv, ...enveloppe.donnees]) {
      expect(Number.isInteger(octet) && octet >= 0 && octet <= 255).toBe(true);
    }
    expect(await dechiffrerSauvegarde(enveloppe, PHRASE)).toEqual(DONNEES);
  });

  it("draws a fresh salt and IV for every export", async () => {
    const a = await chiffrerSauvegarde(DONNEES, PHRASE, PEU);
    const b = await chiffrerSauvegarde(DONNEES, PHRASE, PEU);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    expect(a.donnees).not.toEqual(b.donnees);
  });

  it("derives the key with the envelope's iteration count, 600 000 when it is absent or zero", async () => {
    const enveloppe = await chiffrerSauvegarde(DONNEES, PHRASE, 1500);
    expect(await dechiffrerSauvegarde(enveloppe, PHRASE)).toEqual(DONNEES);
    await expect(dechiffrerSauvegarde({ ...enveloppe, iterations: 1501 }, PHRASE)).rejects.toThrow(ErreurSauvegardeInvalide);

    const parDefaut = await chiffrerSauvegarde(DONNEES, PHRASE);
    expect(parDefaut.iterations).toBe(600_000);
    const { iterations: _, ...sansCompte } = parDefaut;
    expect(await dechiffrerSauvegarde(sansCompte, PHRASE)).toEqual(DONNEES);
    expect(await dechiffrerSauvegarde({ ...parDefaut, iterations: 0 }, PHRASE)).toEqual(DONNEES);
  }, 30_000);

  it.each([
    ["", false],
    ["12345", false],
    ["abcd😀", false], // 5 characters although 6 UTF-16 units
    ["123456", true],
    ["ééééé😀", true],
    ["      ", true],
  ])("passphrase %j long enough: %s", async (phrase, accepte) => {
    expect(phraseAssezLongue(phrase)).toBe(accepte);
    const chiffrement = chiffrerSauvegarde(DONNEES, phrase, PEU);
    if (accepte) expect(await dechiffrerSauvegarde(await chiffrement, phrase)).toEqual(DONNEES);
    else await expect(chiffrement).rejects.toThrow(MESSAGES_SAUVEGARDE.phraseCourteChiffrement);
  });

  describe("refuses what does not decrypt into backup data", async () => {
    const bonne = await chiffrerSauvegarde(DONNEES, PHRASE, PEU);
    const liste = await chiffrerSauvegarde([DONNEES], PHRASE, PEU);
    const texte = await chiffrerSauvegarde("texte", PHRASE, PEU);
    it.each<[string, unknown, string]>([
      ["a wrong passphrase", bonne, "Phrase elevee 🔒"],
      ["a flipped byte of the ciphertext", avecOctet(bonne, "donnees", 5, (v) => v ^ 1), PHRASE],
      ["a flipped byte of the tag", avecOctet(bonne, "donnees", -1, (v) => v ^ 0x80), PHRASE],
      ["a flipped byte of the salt", avecOctet(bonne, "sel", 0, (v) => v ^ 1), PHRASE],
      ["a flipped byte of the IV", avecOctet(bonne, "iv", 11, (v) => v ^ 1), PHRASE],
      ["a ciphertext cut short", { ...bonne, donnees: bonne.donnees.slice(0, -1) }, PHRASE],
      ["a ciphertext shorter than a tag", { ...bonne, donnees: bonne.donnees.slice(0, 15) }, PHRASE],
      ["a byte above 255", avecOctet(bonne, "donnees", 0, () => 256), PHRASE],
      ["a byte that is not a whole number", avecOctet(bonne, "donnees", 0, (v) => v + 0.5), PHRASE],
      ["a byte written as text", avecOctet(bonne, "iv", 0, (v) => String(v)), PHRASE],
      ["bytes that are not a list", { ...bonne, sel: "00ff" }, PHRASE],
      ["an empty IV", { ...bonne, iv: [] }, PHRASE],
      ["a negative iteration count", { ...bonne, iterations: -1000 }, PHRASE],
      ["an iteration count as text", { ...bonne, iterations: "1000" }, PHRASE],
      ["an iteration count beyond the bound", { ...bonne, iterations: ITERATIONS_MAX_RESTAURATION + 1 }, PHRASE],
      ["an envelope that is a list", [bonne], PHRASE],
      ["no envelope", null, PHRASE],
      ["decrypted data that is a list", liste, PHRASE],
      ["decrypted data that is a text", texte, PHRASE],
    ])("%s", async (_cas, enveloppe, phrase) => {
      await expect(dechiffrerSauvegarde(enveloppe, phrase)).rejects.toThrow(MESSAGES_SAUVEGARDE.invalide);
      await expect(dechiffrerSauvegarde(enveloppe, phrase)).rejects.toBeInstanceOf(ErreurSauvegardeInvalide);
    });
  });

  it("says clearly that a page without Web Crypto can neither encrypt nor decrypt", async () => {
    await expect(chiffrerSauvegarde(DONNEES, PHRASE, PEU, sansWebCrypto)).rejects.toThrow(MESSAGES_SAUVEGARDE.cryptoIndisponible);
    const enveloppe = await chiffrerSauvegarde(DONNEES, PHRASE, PEU);
    await expect(dechiffrerSauvegarde(enveloppe, PHRASE, sansWebCrypto)).rejects.toBeInstanceOf(ErreurCryptoIndisponible);
    await expect(dechiffrerSauvegarde(enveloppe, PHRASE, null)).rejects.toBeInstanceOf(ErreurCryptoIndisponible);
  });
});
