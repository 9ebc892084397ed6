import { beforeEach, describe, expect, it } from "vitest";
import { MODULES } from "../config/index.ts";
import { db, effacerExemples, enregistrerFiche, genererExemples, lireTombstones, verifierChaineJournal } from "./index.ts";
import { viderBase } from "./test-utils.ts";

beforeEach(viderBase);

const derniereEntree = async () => (await db.journal.orderBy("horodatage").last())!;

describe("sample records", () => {
  it("loads the fifteen samples once, with computed balances, and nb=0 the second time", async () => {
    expect(await genererExemples("proprietaire")).toBe(15);
    expect(await derniereEntree()).toMatchObject({ action: "GENERATION_EXEMPLES", cible: "tous_modules", details: "nb=15" });

    const fonds = await db.tableModule("fonds_aide_juridique").orderBy("id").toArray();
    expect(fonds.map((f) => [f.id, f.op_uuid, f.reste_a_payer])).toEqual([
      ["ex-module5-1", "op-ex-module5-1", 115000],
      ["ex-module5-2", "op-ex-module5-2", 0],
      ["ex-module5-3", "op-ex-module5-3", 30000],
    ]);
    expect(fonds[0]).toMatchObject({ version_enregistrement: 1, est_exemple: true, est_formation: false });
    expect(fonds[0].cree_le).toBe(fonds[0].modifie_le);

    expect(await genererExemples("proprietaire")).toBe(0);
    expect(await derniereEntree()).toMatchObject({ action: "GENERATION_EXEMPLES", details: "nb=0" });
    // One entry per load, never one per sample.
    expect(await db.journal.count()).toBe(2);
    for (const m of MODULES) expect(await db.tableModule(m.table).count()).toBe(3);
  });

  it("only fills the samples that are missing", async () => {
    await genererExemples("p");
    await db.tableModule("campagnes_acces_droit").delete("ex-module4-2");
    expect(await genererExemples("p")).toBe(1);
  });

  it("erases untouched samples only, without tombstones, and journals the total", async () => {
    await genererExemples("p");
    await enregistrerFiche("mediations_communautaires", { id: "ex-module2-1", est_exemple: false, statut: "Accord signé" }, "p");
    await enregistrerFiche("mediations_communautaires", { id: "reelle" }, "p");

    expect(await effacerExemples("gestion")).toBe(14);
    expect(await derniereEntree()).toMatchObject({
      utilisateur: "gestion", action: "EFFACEMENT_EXEMPLES", cible: "tous_modules", details: "nb=14",
    });
    expect(await db.tableModule("mediations_communautaires").orderBy("id").primaryKeys()).toEqual(["ex-module2-1", "reelle"]);
    expect(await lireTombstones()).toEqual([]);
    expect(await verifierChaineJournal()).toMatchObject({ intact: true });
  });
});
