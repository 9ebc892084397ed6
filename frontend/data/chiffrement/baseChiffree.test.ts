import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { db } from "../base.ts";
import { enregistrerFiche, supprimerFiches } from "../fiches.ts";
import { journaliser, verifierChaineJournal } from "../journal.ts";
import { CLE_TOMBSTONES, lireTombstones } from "../tombstones.ts";
import { viderBase } from "../test-utils.ts";
import { CLE_META_PROTECTION } from "./champsClairs.ts";
import { ErreurDechiffrement } from "./chiffreur.ts";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";
import { CHAMP_SCELLE } from "./ligneScellee.ts";
import { ecrireBrut, lignesBrutes, ouSeLit } from "./test-utils.ts";

const NOM = "Zérbinette Ouédraogo-Kaboré";
const CLE = Uint8Array.from({ length: 32 }, (_, i) => i + 1);
const AUTRE_CLE = Uint8Array.from({ length: 32 }, (_, i) => 200 - i);
const ECOUTE = "permanences_ecoute_juridique";

/** An owner's day: set-up, records written, edited and deleted, team, training, a safety copy. */
async function journeeDuBureau(): Promise<void> {
  await db.transaction("rw", db.comptes, db.parametres, db.journal, async () => {
    await db.comptes.put({ id: "c1", identifiant: NOM, nom_complet: NOM, role: "proprietaire", actif: true, sel_hex: "00", pin_hash_hex: "11" });
    await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Clinique juridique", signataireNom: NOM } });
    await journaliser(NOM, "INITIALISATION", "appareil_maitre", `Clinique de ${NOM}`);
  });
  await enregistrerFiche(ECOUTE, { id: "f1", nom_beneficiaire: NOM, motif: "Litige foncier" }, NOM);
  await enregistrerFiche(ECOUTE, { id: "f1", observations: `Revu avec ${NOM}` }, NOM);
  await enregistrerFiche(ECOUTE, { id: "f2", nom_beneficiaire: NOM }, NOM);
  await supprimerFiches(ECOUTE, ["f2"], NOM);
  await enregistrerFiche("fonds_aide_juridique", { id: "exercice", libelle_source: NOM }, NOM, true);
  await db.formation.put({ id: "c1::module1", apprenant_id: "c1", apprenant_nom: NOM, module_id: "module1", etat: "reussi", note: 16 });
  await db.comptes.put({ id: "c2", identifiant: "aminata", nom_complet: `Invitée de ${NOM}`, role: "operateur", actif: true });
  await db.meta.put({ cle: "invitations_equipe", valeur: [{ code: "123456", identifiant: "aminata", nom_complet: NOM, statut: "active" }] });
  await db.meta.put({ cle: "sauvegarde_preventive_avant_maj", valeur: { tables: { [ECOUTE]: await db.tableModule(ECOUTE).toArray() } } });
}

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe("rows at rest with a data key installed", () => {
  it("show no name in any table, while the same day without a key shows it everywhere", async () => {
    await journeeDuBureau();
    expect(ouSeLit(await lignesBrutes(), NOM).sort()).toEqual(["comptes", "formation", "journal", "meta", "parametres", ECOUTE, "fonds_aide_juridique"].sort());

    await viderBase();
    installerCleDonnees(CLE);
    await journeeDuBureau();
    const lignes = await lignesBrutes();
    expect(ouSeLit(lignes, NOM)).toEqual([]);
    expect(ouSeLit(lignes, "Litige foncier")).toEqual([]);
    expect(ouSeLit(lignes, "nom_beneficiaire")).toEqual([]);
  });

  it.each([
    [ECOUTE, ["id", "cree_le", "modifie_le", "est_exemple", "est_formation", "version_enregistrement", "op_uuid"]],
    ["journal", ["id", "horodatage", "action", "hash_precedent", "hash_courant"]],
    ["comptes", ["id", "role", "actif"]],
    ["formation", ["id", "apprenant_id", "module_id", "etat"]],
    ["parametres", ["cle"]],
  ])("keep in clear in %s only what is queried or ordered on, the rest sealed", async (table, clairs) => {
    installerCleDonnees(CLE);
    await journeeDuBureau();
    const rangees = (await lignesBrutes())[table] as Record<string, unknown>[];
    expect(rangees.length).toBeGreaterThan(0);
    for (const rangee of rangees) {
      expect(Object.keys(rangee).sort()).toEqual([...clairs, CHAMP_SCELLE].sort());
      expect(Object.prototype.toString.call(rangee[CHAMP_SCELLE])).toBe("[object Uint8Array]");
    }
  });

  it("leave the row holding the wrapped keys entirely in clear", async () => {
    installerCleDonnees(CLE);
    const protection = { cle: CLE_META_PROTECTION, valeur: { enveloppes: ["abc"], version: 1 } };
    await db.meta.put(protection);
    expect((await lignesBrutes()).meta).toEqual([protection]);
    expect(await db.meta.get(CLE_META_PROTECTION)).toEqual(protection);
  });
});

describe("reading and writing through the database with a key installed", () => {
  beforeEach(async () => {
    installerCleDonnees(CLE);
    await journeeDuBureau();
  });

  it("gives back every row as it was written, by key, in bulk, by index and by cursor", async () => {
    const fiche = await db.tableModule(ECOUTE).get("f1");
    expect(fiche).toMatchObject({ id: "f1", nom_beneficiaire: NOM, motif: "Litige foncier", observations: `Revu avec ${NOM}`, version_enregistrement: 2 });
    expect(await db.tableModule(ECOUTE).bulkGet(["f1", "f2"])).toEqual([fiche, undefined]);
    expect(await db.tableModule(ECOUTE).toArray()).toEqual([fiche]);
    expect(await db.formation.where("apprenant_id").equals("c1").toArray()).toEqual([expect.objectContaining({ apprenant_nom: NOM, note: 16 })]);
    expect(await db.journal.where("action").equals("INITIALISATION").first()).toMatchObject({ utilisateur: NOM, details: `Clinique de ${NOM}` });
    expect((await db.journal.orderBy("horodatage").last())?.action).toBe("SUPPRESSION_GROUPEE");
    expect((await db.journal.orderBy("horodatage").reverse().limit(2).toArray()).map((e) => e.cible)).toEqual([ECOUTE, `${ECOUTE}:f2`]);
    expect(await db.tableModule("fonds_aide_juridique").filter((f) => f.libelle_source === NOM).count()).toBe(1);
    const vus: string[] = [];
    await db.comptes.each((c) => void vus.push(String(c.nom_complet)));
    expect(vus.sort()).toEqual([`Invitée de ${NOM}`, NOM]);
    expect(await lireTombstones()).toEqual([expect.objectContaining({ id: "f2", deleted_by: NOM })]);
    expect(await db.journal.count()).toBe(5);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 5 });
  });

  it("seals the rows that update and modify write", async () => {
    await db.comptes.update("c2", { actif: false, telephone_whatsapp: "+242 06 000 00 00" });
    await db.formation.where("module_id").equals("module1").modify({ note: 20 });
    expect(await db.comptes.get("c2")).toMatchObject({ actif: false, nom_complet: `Invitée de ${NOM}`, telephone_whatsapp: "+242 06 000 00 00" });
    expect((await db.formation.get("c1::module1"))?.note).toBe(20);
    const lignes = await lignesBrutes();
    expect(ouSeLit(lignes, "+242 06")).toEqual([]);
    expect(ouSeLit(lignes, NOM)).toEqual([]);
  });

  it("hands out a new object at every read, so a caller's change never reaches the next reader", async () => {
    const premiere = await db.tableModule(ECOUTE).get("f1");
    premiere!.nom_beneficiaire = "modifié en mémoire";
    expect((await db.tableModule(ECOUTE).get("f1"))?.nom_beneficiaire).toBe(NOM);
  });

  it("reads clear rows of an older version beside sealed ones, and seals them when they are written again", async () => {
    await ecrireBrut(ECOUTE, [{ id: "ancienne", nom_beneficiaire: "Ancien dossier", version_enregistrement: 4, op_uuid: "op-a" }]);
    expect((await db.tableModule(ECOUTE).orderBy("id").toArray()).map((f) => [f.id, f.nom_beneficiaire])).toEqual([
      ["ancienne", "Ancien dossier"],
      ["f1", NOM],
    ]);
    await enregistrerFiche(ECOUTE, { id: "ancienne", statut: "Clos" }, "chef");
    expect(await db.tableModule(ECOUTE).get("ancienne")).toMatchObject({ nom_beneficiaire: "Ancien dossier", statut: "Clos", version_enregistrement: 5 });
    expect(ouSeLit(await lignesBrutes(), "Ancien dossier")).toEqual([]);
  });
});

describe("a key that does not open the rows", () => {
  it.each([
    ["another key", AUTRE_CLE],
    ["no key", null],
  ])("with %s, reads and writes fail loudly and nothing stored changes", async (_, cleLecture) => {
    installerCleDonnees(CLE);
    await journeeDuBureau();
    const avant = await lignesBrutes();
    oublierCleDonnees();
    if (cleLecture) installerCleDonnees(cleLecture);

    await expect(db.tableModule(ECOUTE).toArray()).rejects.toThrow(ErreurDechiffrement);
    await expect(db.comptes.get("c1")).rejects.toThrow(/Données chiffrées illisibles/);
    await expect(enregistrerFiche(ECOUTE, { id: "f1", motif: "écrasé" }, "intrus")).rejects.toThrow(ErreurDechiffrement);
    await expect(supprimerFiches(ECOUTE, ["f1"], "intrus")).rejects.toThrow(ErreurDechiffrement);
    await expect(journaliser("intrus", "MAJ_PARAMETRES", "structure", "x")).rejects.toThrow(ErreurDechiffrement);
    await expect(db.meta.get(CLE_TOMBSTONES)).rejects.toThrow(ErreurDechiffrement);
    expect(await lignesBrutes()).toEqual(avant);

    // The right key opens everything again, and the cache of opened rows did not outlive the key.
    oublierCleDonnees();
    installerCleDonnees(CLE);
    expect((await db.tableModule(ECOUTE).get("f1"))?.motif).toBe("Litige foncier");
    expect(await verifierChaineJournal()).toMatchObject({ intact: true });
  });
});

describe("values a sealed row cannot hold unchanged", () => {
  it.each([
    ["a function", () => "x", "function"],
    ["a big integer", 10n, "bigint"],
    ["a date object", new Date(0), "Date"],
    ["a map", new Map([["a", 1]]), "Map"],
    ["bytes", new Uint8Array(2), "Uint8Array"],
  ])("are refused, like IndexedDB refuses what it cannot store: %s", async (_, valeur, nature) => {
    installerCleDonnees(CLE);
    await expect(enregistrerFiche(ECOUTE, { id: "x", champ: { imbrique: [valeur] } }, "chef")).rejects.toThrow(
      `Impossible de chiffrer un enregistrement de la table « ${ECOUTE} » : la valeur du champ « 0 » (${nature}) ne peut pas être enregistrée`,
    );
    expect(await db.tableModule(ECOUTE).count()).toBe(0);
    expect(await db.journal.count()).toBe(0);
  });

  it("while nested lists, objects, nulls, booleans and any text come back as written", async () => {
    installerCleDonnees(CLE);
    const champs = { liste: [1, "deux", null, { trois: [true, false] }], vide: {}, rien: null, texte: "👩🏾‍⚖️ « éàç » \u0000 \\ \"" };
    await enregistrerFiche(ECOUTE, { id: "x", ...champs }, "chef");
    expect(await db.tableModule(ECOUTE).get("x")).toMatchObject(champs);
  });
});
