import { afterEach, describe, expect, it } from "vitest";
import { db } from "../base.ts";
import { viderBase } from "../test-utils.ts";
import { CacheOuvertures, tailleOuvertures } from "./cacheOuvertures.ts";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";

afterEach(() => oublierCleDonnees());

describe("the cache of opened values", () => {
  it.each([
    ["a count", new CacheOuvertures(2, 1000), ["a", "b"]],
    ["a size", new CacheOuvertures(10, 8), ["a", "b"]],
  ])("stops taking new values at %s, and keeps the ones it has", (_, cache, gardees) => {
    for (const identite of ["a", "b", "c", "d"]) cache.retenir(identite, `{"${identite}":1}`.slice(0, 4));
    for (const identite of ["a", "b", "c", "d"]) expect(cache.lire(identite) !== undefined, identite).toBe(gardees.includes(identite));
    cache.vider();
    expect(cache.taille()).toEqual({ valeurs: 0, caracteres: 0 });
  });

  it("is filled by reads and emptied when the key is forgotten or changed", async () => {
    oublierCleDonnees();
    await viderBase();
    installerCleDonnees(new Uint8Array(32).fill(1));
    await db.comptes.bulkPut([{ id: "a", nom: "A" }, { id: "b", nom: "B" }]);
    await db.comptes.toArray();
    expect(tailleOuvertures().valeurs).toBe(2);
    installerCleDonnees(new Uint8Array(32).fill(2));
    expect(tailleOuvertures().valeurs).toBe(0);
    // Rows the new key cannot open are not served from what the old key opened.
    await expect(db.comptes.toArray()).rejects.toThrow(/Données chiffrées illisibles/);
    installerCleDonnees(new Uint8Array(32).fill(1));
    await db.comptes.toArray();
    oublierCleDonnees();
    expect(tailleOuvertures()).toEqual({ valeurs: 0, caracteres: 0 });
  });
});
