// @vitest-environment node
// The backup format against an independent implementation: Python's `cryptography` package
// (tests/sauvegarde/sauvegarde_interop.py) reads our files and writes files that we restore.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { MODULES, TABLES_MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { exporterSauvegarde, restaurerSauvegarde } from "./operations.ts";
import { enregistreurCapture, etatBase, remplirBureau, STRUCTURE_BUREAU, texteEnregistre } from "./test-utils.ts";

const SCRIPT = resolve(import.meta.dirname, "../../tests/sauvegarde/sauvegarde_interop.py");
// Debian's interpreter: the Makefile installs its python3-cryptography package.
const PYTHON = "/usr/bin/python3";
const PHRASE = "Phrase d'équipe — Mfoa 🔐";
const dossier = mkdtempSync(join(tmpdir(), "okavix-sauvegarde-"));

async function python(...args: string[]): Promise<string> {
  const { stdout } = await promisify(execFile)(PYTHON, [SCRIPT, ...args], { maxBuffer: 256 * 1024 * 1024, timeout: 120_000 });
  return stdout;
}

beforeEach(viderBase);
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

describe("backup interoperability with Python's cryptography", () => {
  it.each([1000, 600_000])("a backup written here with %i iterations is read there, in the expected layout", async (iterations) => {
    await remplirBureau();
    const base = await etatBase();
    const { demandes, enregistrer } = enregistreurCapture();
    const instant = new Date("2026-03-14T09:26:53.589Z");
    await exporterSauvegarde(STRUCTURE_BUREAU, PHRASE, { maintenant: instant, iterations, enregistrer });
    const fichier = join(dossier, demandes[0].nomFichier);
    writeFileSync(fichier, texteEnregistre(demandes[0]), "utf8");

    const lu = JSON.parse(await python("dechiffrer", fichier, PHRASE)) as { donnees: Record<string, unknown>; texte_conforme: boolean };
    expect(lu.texte_conforme).toBe(true);
    expect(lu.donnees).toEqual({
      application: "com.okavix.jurivex",
      exporte_le: "2026-03-14T09:26:53.589Z",
      structure: STRUCTURE_BUREAU,
      ...Object.fromEntries(MODULES.map((m) => [m.table, base[m.table]])),
    });
  }, 120_000);

  it("a backup written there, with its own iteration count, is restored here", async () => {
    const fiches = {
      permanences_ecoute_juridique: [
        { id: "py-1", beneficiaire_nom: "Mme Ngoulou 😀", version_enregistrement: 4, cree_le: "2024-02-29T23:59:59.999Z", est_exemple: false, est_formation: false },
        { id: "py-2", beneficiaire_nom: "Élise « Kiminou »", montant: 12500.5, etapes: ["accueil", "orientation"], note: null },
      ],
      fonds_aide_juridique: [],
    };
    const structure = { nomOrganisme: "Maison du droit de Dolisie", paysCode: "GA", logoDataUrl: STRUCTURE_BUREAU.logoDataUrl };
    const donnees = { application: "un.autre.programme", exporte_le: "2025-05-05T05:05:05.005Z", structure, ...fiches };
    await db.tableModule("fonds_aide_juridique").put({ id: "a-vider", op_uuid: "x", version_enregistrement: 1, cree_le: "", modifie_le: "", est_exemple: false, est_formation: false });
    const entree = join(dossier, "donnees.json");
    writeFileSync(entree, JSON.stringify(donnees), "utf8");

    const texte = await python("chiffrer", entree, PHRASE, "1500");
    expect(JSON.parse(texte).iterations).toBe(1500);
    expect(await restaurerSauvegarde(texte, PHRASE, "proprietaire")).toMatchObject({
      ok: true,
      message: "Sauvegarde restaurée : 2 module(s), 2 fiche(s).",
    });
    const base = await etatBase();
    expect(base.permanences_ecoute_juridique).toEqual(fiches.permanences_ecoute_juridique);
    expect(base.fonds_aide_juridique).toEqual([]);
    expect(base.parametres).toEqual([{ cle: "structure", valeur: structure }]);
    for (const table of TABLES_MODULES.filter((t) => !(t in fiches))) expect(base[table]).toEqual([]);

    expect(await restaurerSauvegarde(texte, `${PHRASE} `, "proprietaire")).toEqual({
      ok: false,
      erreur: "Phrase secrète incorrecte ou fichier de sauvegarde invalide.",
    });
  }, 60_000);
});
