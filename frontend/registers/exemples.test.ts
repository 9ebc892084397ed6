import { beforeEach, describe, expect, it } from "vitest";
import { moduleParId } from "../config/index.ts";
import { db, enregistrerFiche } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { chargerExemples, retirerExemples } from "./exemples.ts";

beforeEach(viderBase);

describe("sample records", () => {
  it("loads fifteen samples once and removes them without touching real or edited records", async () => {
    expect(await chargerExemples("admin")).toEqual({ nombre: 15, message: "15 exemples créés." });
    expect(await chargerExemples("admin")).toEqual({ nombre: 0, message: "0 exemples créés." });
    const table = moduleParId("module1")!.table;
    const edite = await db.tableModule(table).get("ex-module1-2");
    await enregistrerFiche(table, { ...edite, op_uuid: undefined, est_exemple: false }, "admin");
    await enregistrerFiche(table, { code_dossier: "R-1" }, "admin");
    expect(await retirerExemples("admin")).toEqual({
      nombre: 14,
      message: "14 exemples supprimés (vos fiches réelles sont préservées).",
    });
    expect((await db.tableModule(table).toArray()).map((f) => f.id).sort()).toContain("ex-module1-2");
    expect(await db.tableModule(table).count()).toBe(2);
  });
});
