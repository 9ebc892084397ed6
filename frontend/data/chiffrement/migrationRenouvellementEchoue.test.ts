// The database's new files could not be made, even on a second try, after its rows were sealed:
// the encryption stands (the key must be kept), and the database, gone beside its copy, is not
// opened again, which would make an empty one for this session to fill.
import { afterEach, expect, it, vi } from "vitest";
import { db } from "../base.ts";
import { baseExiste } from "../nomBase.ts";
import { viderBase } from "../test-utils.ts";
import { installerCleDonnees, oublierCleDonnees } from "./cleActive.ts";
import { chiffrerBaseEnPlace } from "./migration.ts";
import { ecrireBrut } from "./test-utils.ts";

vi.mock("./renouvellementBase.ts", () => ({
  renouvelerFichiersBase: async (nom: string) => {
    await new Promise<void>((ok, ko) => {
      const r = indexedDB.deleteDatabase(nom);
      r.onsuccess = () => ok();
      r.onerror = () => ko(r.error);
    });
    throw new Error("espace de stockage plein");
  },
  reprendreRenouvellement: async () => {
    throw new Error("espace de stockage plein");
  },
}));

afterEach(() => oublierCleDonnees());

it("keeps the encryption and leaves the missing database closed rather than make an empty one", async () => {
  await viderBase();
  await ecrireBrut("permanences_ecoute_juridique", [{ id: "a", beneficiaire_nom: "Zérbinette" }]);
  installerCleDonnees(new Uint8Array(32).fill(5));

  expect(await chiffrerBaseEnPlace("proprietaire")).toEqual({ tables: 1, lignes: 1 });
  expect(db.isOpen()).toBe(false);
  expect(await baseExiste(db.name)).toBe(false);
  await expect(db.table("permanences_ecoute_juridique").count()).rejects.toThrow();
  expect(await baseExiste(db.name)).toBe(false);
});
