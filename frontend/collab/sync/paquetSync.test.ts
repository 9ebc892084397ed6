import "fake-indexeddb/auto";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, lireTombstones, supprimerFiches } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { ecrireTombstones } from "../../data/tombstones.ts";
import { base64EnOctets, type DemandeFichier } from "../../native/index.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { exporterPaquet, importerPaquet, MESSAGE_PAQUET_INVALIDE } from "./paquetSync.ts";

const TABLE = "permanences_ecoute_juridique";
const AVANT = "2000-01-01T00:00:00.000Z";
const APRES = "2999-01-01T00:00:00.000Z";

async function exporter(maintenant = new Date(1_800_000_000_000)) {
  let demande: DemandeFichier | undefined;
  const message = await exporterPaquet(maintenant, async (d) => {
    demande = d;
    return { ok: true, chemin: "/tmp/x.json", message: "Fichier enregistré dans : /tmp/x.json" };
  });
  return { message, demande: demande!, texte: new TextDecoder().decode(base64EnOctets(demande!.contenuBase64)) };
}

const paquet = (fiches: unknown[], tombstones: unknown[] = []) => JSON.stringify({ version_format: 1, tables: { [TABLE]: fiches }, tombstones });

beforeEach(async () => {
  await viderBase();
  viderConflits();
});

describe("sync package", () => {
  it("exports records and deletions, training records left out; importing one's own export changes nothing; another profile gets everything", async () => {
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "M. B" }, "chef");
    await enregistrerFiche(TABLE, { id: "exercice", beneficiaire_nom: "Fictif" }, "chef", true);
    await supprimerFiches(TABLE, ["f2"], "chef");
    const { message, demande, texte } = await exporter();
    expect(demande).toMatchObject({ nomFichier: "sync-jvp-1800000000000.json", typeMime: "application/json", ouvrirApres: false });
    expect(message).toBe("Paquet de synchronisation exporté (incluant 1 suppression(s)). Fichier enregistré dans : /tmp/x.json");
    expect(texte).toContain('\n  "version_format": 1');
    const lu = JSON.parse(texte);
    expect(lu.tables[TABLE].map((f: { id: string }) => f.id)).toEqual(["f1"]);

    const journalAvant = await db.journal.count();
    expect((await importerPaquet(texte, "chef")).message).toBe("Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.");
    expect(await db.journal.count()).toBe(journalAvant);

    await viderBase();
    await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "M. B, gardé ailleurs" }, "autre");
    await db.tableModule(TABLE).update("f2", { modifie_le: AVANT });
    expect((await importerPaquet(texte, "autre")).message).toBe("Synchronisation : 1 ajouté(s), 0 mis à jour, 1 supprimé(s), 0 conflit(s) à arbitrer.");
    expect((await db.tableModule(TABLE).toArray()).map((f) => f.id)).toEqual(["f1"]);
  });

  it.each([
    // [case, incoming version, its modifie_le, whether the deletion noted the version it removed, conflicts]
    ["the very version the deletion removed stays deleted, whatever its clock", 1, APRES, true, 0],
    ["an edit made without knowledge of the deletion, on a device whose clock is slow, is a conflict", 2, AVANT, true, 1],
    ["an edit made without knowledge of the deletion, on a device whose clock is fast, is a conflict", 2, APRES, true, 1],
    ["a deletion that did not note its version meets any incoming record as a conflict", 1, AVANT, false, 1],
  ])("%s", async (_cas, versionEntrante, modifieLe, versionNotee, conflits) => {
    const fiche = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await supprimerFiches(TABLE, ["f1"], "chef");
    if (!versionNotee) await ecrireTombstones((await lireTombstones()).map(({ version_enregistrement: _v, ...t }) => t));
    const entrante = { ...fiche, version_enregistrement: versionEntrante, modifie_le: modifieLe, beneficiaire_nom: "Mme A, suivie ailleurs" };
    const { bilan, message } = await importerPaquet(paquet([entrante]), "chef");
    expect(message).toBe(`Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), ${conflits} conflit(s) à arbitrer.`);
    expect(bilan?.conflits).toEqual(conflits ? [{ table: TABLE, id: "f1", local: null, distant: entrante, source: "paquet" }] : []);
    // Nothing comes back before the user chooses: the deletion stands meanwhile.
    expect(await db.tableModule(TABLE).count()).toBe(0);
    expect(await lireTombstones()).toHaveLength(1);
  });

  it("a device whose clock is an hour slow, edited 30 minutes after the deletion: one conflit to settle", async () => {
    const fiche = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await supprimerFiches(TABLE, ["f1"], "chef");
    const [suppression] = await lireTombstones();
    const modifieLe = new Date(Date.parse(suppression.deleted_at) + 30 * 60_000 - 60 * 60_000).toISOString();
    const { message } = await importerPaquet(paquet([{ ...fiche, version_enregistrement: 2, modifie_le: modifieLe, observations: "Suivi" }]), "autre");
    expect(message).toBe("Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.");
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ id: "f1", local: null, distant: expect.objectContaining({ observations: "Suivi" }) })]);
  });

  it("a deletion in the file does not remove a record modified here since its creation: it waits as a conflict", async () => {
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "créée ici" }, "chef");
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "modifiée ici" }, "chef");
    await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "ancienne" }, "chef");
    await db.tableModule(TABLE).update("f2", { modifie_le: AVANT });
    const suppressions = [
      { table: TABLE, id: "f1", deleted_at: "2020-01-01T00:00:00.000Z", deleted_by: "autre" },
      { table: TABLE, id: "f2", deleted_at: "2020-01-01T00:00:00.000Z", deleted_by: "autre" },
    ];
    const { bilan } = await importerPaquet(paquet([], suppressions), "chef");
    expect(bilan?.supprimes).toBe(1);
    expect(bilan?.conflits.map((c) => c.id)).toEqual(["f1"]);
    expect((await db.tableModule(TABLE).toArray()).map((f) => f.id)).toEqual(["f1"]);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(["f2"]);
  });

  describe("a deletion from another device meets a record held here: versions decide, never the clocks", () => {
    const HEURE = 60 * 60_000;
    it.each([
      // [case, local version, version the deletion removed (null: not said), deleting clock's offset, applies]
      ["edited here after the deletion, deleting clock an hour fast", 2, 1, +HEURE, false],
      ["edited here after the deletion, deleting clock an hour slow", 2, 1, -HEURE, false],
      ["deletion of the version held here, deleting clock an hour slow", 2, 2, -HEURE, true],
      ["deletion of the version held here, deleting clock an hour fast", 2, 2, +HEURE, true],
      ["versionless deletion, record changed here since its creation, deleting clock an hour fast", 2, null, +HEURE, false],
      ["versionless deletion, record changed here since its creation, deleting clock an hour slow", 2, null, -HEURE, false],
      ["versionless deletion, record unchanged since its creation, deleting clock an hour slow", 1, null, -HEURE, true],
      ["record unchanged since the version deleted, deleting clock an hour slow", 1, 1, -HEURE, true],
    ])("%s", async (_cas, versionLocale, versionSupprimee, decalage, appliquee) => {
      let locale = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
      if (versionLocale === 2) locale = await enregistrerFiche(TABLE, { id: "f1", observations: "Suivi ajouté ici" }, "chef");
      // The other device deleted the record 30 minutes before (or after) the edit here, as its own clock tells.
      const vraiInstant = Date.parse(locale!.modifie_le) + (appliquee ? 30 : -30) * 60_000;
      const suppression = {
        table: TABLE,
        id: "f1",
        deleted_at: new Date(vraiInstant + decalage).toISOString(),
        deleted_by: "juriste2",
        ...(versionSupprimee === null ? {} : { version_enregistrement: versionSupprimee }),
      };
      const { bilan, message } = await importerPaquet(paquet([], [suppression]), "chef");
      expect(message).toBe(`Synchronisation : 0 ajouté(s), 0 mis à jour, ${appliquee ? 1 : 0} supprimé(s), ${appliquee ? 0 : 1} conflit(s) à arbitrer.`);
      if (appliquee) {
        expect(await db.tableModule(TABLE).get("f1")).toBeUndefined();
        expect(await lireTombstones()).toEqual([suppression]);
        expect(conflitsEnAttente()).toEqual([]);
        return;
      }
      // The record stays as it is until the owner chooses; the deletion waits in the conflict, shown as such.
      expect(await db.tableModule(TABLE).get("f1")).toEqual(locale);
      expect(await lireTombstones()).toEqual([]);
      const fiche = { id: "f1", ...(versionSupprimee === null ? {} : { version_enregistrement: versionSupprimee }) };
      const attendu = {
        table: TABLE,
        id: "f1",
        local: locale,
        distant: fiche,
        source: "paquet",
        versions: [{ fiche, origine: "distant", auteur: "juriste2", le: suppression.deleted_at, suppression: true }],
      };
      expect(bilan?.conflits).toEqual([attendu]);
      expect(conflitsEnAttente()).toEqual([attendu]);
    });
  });

  it("replaces older local versions, ignores older incoming ones and queues a conflict for equal versions that differ", async () => {
    const a = await enregistrerFiche(TABLE, { id: "a", beneficiaire_nom: "A" }, "chef");
    const b = await enregistrerFiche(TABLE, { id: "b", beneficiaire_nom: "B" }, "chef");
    await enregistrerFiche(TABLE, { id: "c", beneficiaire_nom: "C" }, "chef");
    const c2 = await enregistrerFiche(TABLE, { id: "c", beneficiaire_nom: "C2" }, "chef");
    const d = await enregistrerFiche(TABLE, { id: "d", beneficiaire_nom: "D" }, "chef");
    const entrantes = [
      { ...a, version_enregistrement: 2, beneficiaire_nom: "A2" },
      { ...b, beneficiaire_nom: "B ailleurs" },
      { ...c2, version_enregistrement: 1, beneficiaire_nom: "C ancienne" },
      { ...d, modifie_le: APRES, op_uuid: "autre-op" },
    ];
    const { message } = await importerPaquet(paquet(entrantes), "chef");
    expect(message).toBe("Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.");
    expect(await db.tableModule(TABLE).get("a")).toMatchObject({ beneficiaire_nom: "A2" });
    expect(await db.tableModule(TABLE).get("c")).toEqual(c2);
    expect(conflitsEnAttente()).toEqual([{ table: TABLE, id: "b", local: b, distant: entrantes[1], source: "paquet" }]);
  });

  it.each([["pas du json"], ["[1,2]"], ["null"]])("refuses %s", async (texte) => {
    const espion = vi.spyOn(db, "transaction");
    expect(await importerPaquet(texte, "chef")).toEqual({ message: MESSAGE_PAQUET_INVALIDE, bilan: null });
    expect(espion).not.toHaveBeenCalled();
    espion.mockRestore();
  });
});
