import { beforeEach, describe, expect, it } from "vitest";
import {
  CLE_TOMBSTONES,
  appliquerTombstones,
  db,
  enregistrerFiche,
  fusionnerTombstones,
  insererTombstones,
  lireTombstones,
} from "./index.ts";
import type { Tombstone } from "./index.ts";
import { viderBase } from "./test-utils.ts";

beforeEach(viderBase);

const T1 = "permanences_ecoute_juridique";
const T5 = "fonds_aide_juridique";

function tombstone(id: string, table = T1, deleted_by = "p", deleted_at = "2026-12-01T10:00:00.000Z"): Tombstone {
  return { table, id, deleted_at, deleted_by };
}

describe("tombstone list rules", () => {
  it("replaces an entry in place and appends new keys", () => {
    const liste = [tombstone("a"), tombstone("b"), tombstone("a", T5)];
    const resultat = insererTombstones(liste, [tombstone("b", T1, "autre"), tombstone("c"), tombstone("c", T1, "dernier")]);
    expect(resultat.map((t) => `${t.table}|${t.id}|${t.deleted_by}`)).toEqual([
      `${T1}|a|p`,
      `${T1}|b|autre`,
      `${T5}|a|p`,
      `${T1}|c|dernier`,
    ]);
    expect(liste).toHaveLength(3);
  });

  it("keeps the last 2000 entries, dropping the first inserted", () => {
    const deuxMille = Array.from({ length: 2000 }, (_, i) => tombstone(`id-${i}`));
    const pleine = insererTombstones([], deuxMille);
    expect(pleine).toHaveLength(2000);
    // Replacing an existing key does not grow the list.
    expect(insererTombstones(pleine, [tombstone("id-0", T1, "x")])[0].deleted_by).toBe("x");
    const debordee = insererTombstones(pleine, [tombstone("id-2000")]);
    expect(debordee).toHaveLength(2000);
    expect(debordee[0].id).toBe("id-1");
    expect(debordee.at(-1)!.id).toBe("id-2000");
  });
});

describe("stored tombstones", () => {
  it("reads a missing or malformed value as an empty list", async () => {
    expect(await lireTombstones()).toEqual([]);
    await db.meta.put({ cle: CLE_TOMBSTONES, valeur: { pas: "une liste" } });
    expect(await lireTombstones()).toEqual([]);
    await db.meta.put({ cle: CLE_TOMBSTONES, valeur: [tombstone("ok"), null, 7, { table: "", id: "x" }] });
    expect(await lireTombstones()).toEqual([tombstone("ok")]);
  });

  it("merges received entries and stores the result", async () => {
    await db.meta.put({ cle: CLE_TOMBSTONES, valeur: [tombstone("a"), tombstone("b")] });
    const fusion = await fusionnerTombstones([tombstone("a", T1, "distant"), tombstone("z", T5)]);
    expect(fusion.map((t) => [t.id, t.deleted_by])).toEqual([["a", "distant"], ["b", "p"], ["z", "p"]]);
    expect(await lireTombstones()).toEqual(fusion);
  });
});

describe("appliquerTombstones", () => {
  it("deletes only module records, merges the whole list and journals the count", async () => {
    await enregistrerFiche(T1, { id: "a" }, "p");
    await enregistrerFiche(T5, { id: "b" }, "p");
    await db.comptes.put({ id: "compte-1", identifiant: "gestion" });
    const avant = await db.journal.count();

    const recus = [tombstone("a"), tombstone("b", T5), tombstone("absent"), tombstone("compte-1", "comptes"), tombstone("", T1)];
    expect(await appliquerTombstones(recus, "collab_wifi")).toBe(2);

    expect(await db.tableModule(T1).count()).toBe(0);
    expect(await db.tableModule(T5).count()).toBe(0);
    expect(await db.comptes.get("compte-1")).toBeDefined();
    expect((await lireTombstones()).map((t) => `${t.table}|${t.id}`)).toEqual([
      `${T1}|a`,
      `${T5}|b`,
      `${T1}|absent`,
      "comptes|compte-1",
    ]);
    expect(await db.journal.count()).toBe(avant + 1);
    expect(await db.journal.orderBy("horodatage").last()).toMatchObject({
      utilisateur: "collab_wifi", action: "SYNC_TOMBSTONES", cible: "sync_locale", details: "nb=2",
    });
  });

  it("journals nothing when no local record was deleted, and nothing at all for an empty list", async () => {
    expect(await appliquerTombstones([], "p")).toBe(0);
    expect(await db.meta.count()).toBe(0);
    expect(await appliquerTombstones([tombstone("inconnu")], "p")).toBe(0);
    expect(await lireTombstones()).toHaveLength(1);
    expect(await db.journal.count()).toBe(0);
  });
});
