// Which samples are written or removed is the data layer's (data/exemples.test.ts); here only
// what the registers add: the count with the settings screen's messages.
import { beforeEach, describe, expect, it } from "vitest";
import { viderBase } from "../data/test-utils.ts";
import { chargerExemples, retirerExemples } from "./exemples.ts";

beforeEach(viderBase);

describe("sample records for the settings screen", () => {
  it("answers each count with its message", async () => {
    expect(await chargerExemples("admin")).toEqual({ nombre: 15, message: "15 exemples créés." });
    expect(await chargerExemples("admin")).toEqual({ nombre: 0, message: "0 exemples créés." });
    expect(await retirerExemples("admin")).toEqual({ nombre: 15, message: "15 exemples supprimés (vos fiches réelles sont préservées)." });
  });
});
