// @vitest-environment node
import { beforeEach, describe, expect, it } from "vitest";
import { viderBase } from "../../data/test-utils.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { chargeEquipe, type OptionsCharge } from "./chargeEquipe.ts";
import { viderConflits } from "./fileConflits.ts";

// Twelve saves each; the time only bounds a very slow machine.
const COURT: OptionsCharge = { collaborateurs: 3, dureeMs: 20000, enregistrementsMax: 12, pauseMs: 20, attenteFinMs: 20000 };

beforeEach(async () => {
  await viderBase();
  viderConflits();
});

describe("colleagues saving at once against the real host while the owner's cycle runs", () => {
  it("every accepted change reaches the owner's database exactly once, none is lost", async () => {
    const bilan = await chargeEquipe(COURT);
    expect(bilan.refus).toEqual([]);
    // Creations, edits and deletions were all part of it.
    expect(new Set(bilan.acceptes.map((c) => (c.type === "delete" ? "suppression" : c.version === 1 ? "creation" : "modification")))).toEqual(
      new Set(["creation", "modification", "suppression"]),
    );
    expect(bilan.manquants).toEqual([]);
    expect(bilan.enDouble).toEqual([]);
    expect(bilan.inexpliques).toEqual([]);
    expect(bilan.conflits).toBe(0);
    expect(bilan.journalIntact).toBe(true);
  }, 90000);

  it("the owner's side killed with SIGKILL during a pull, during the IndexedDB write and at random moments: every accepted change is there once", async () => {
    const bilan = await chargeEquipe({ collaborateurs: 3, dureeMs: 12000, enregistrementsMax: 400, pauseMs: 40, attenteFinMs: 30000, coupures: 5 });
    console.log(
      `chaos: ${bilan.coupures.length} coupures (${bilan.coupures.join(", ")}), ${bilan.acceptes.length} changements acceptés, ` +
        `${bilan.acceptes.length - bilan.manquants.length} trouvés une fois, ${bilan.enDouble.length} en double, ${bilan.manquants.length} manquants, ` +
        `${bilan.conflitsGardes} conflits gardés, ${bilan.conflitsPerdus} perdus, journal ${bilan.journalIntact ? "vérifié" : "ROMPU"}`,
    );
    expect(bilan.coupures).toEqual(["tirage", "ecriture", "hasard", "ecriture", "tirage"]);
    expect(bilan.refus).toEqual([]);
    expect(bilan.acceptes.length).toBeGreaterThan(20);
    expect(bilan.manquants).toEqual([]);
    expect(bilan.enDouble).toEqual([]);
    expect(bilan.inexpliques).toEqual([]);
    expect(bilan.conflitsPerdus).toBe(0);
    expect(bilan.journalIntact).toBe(true);
  }, 240000);

  // The check itself: a pull that loses a change, or one that hands a change over twice, is seen.
  it.each([
    ["a change lost on its way", "manquants"],
    ["a change applied twice", "enDouble"],
  ] as const)("%s is reported", async (_cas, rubrique) => {
    let fait = false;
    const alterer = (tirage: ResultatTirage): ResultatTirage => {
      const mutations = tirage.mutations as Record<string, unknown>[];
      const cible = mutations.find((m) => (rubrique === "manquants" ? m.type === "upsert" : m.type === "delete"));
      if (fait || cible === undefined) return tirage;
      fait = true;
      const autres = mutations.filter((m) => m !== cible);
      return { ...tirage, mutations: rubrique === "manquants" ? autres : [...mutations, { ...cible, op_uuid: `${String(cible.op_uuid)}-bis` }] };
    };
    const bilan = await chargeEquipe({ ...COURT, attenteFinMs: 5000, alterer });
    expect(fait).toBe(true);
    expect(bilan[rubrique]).not.toEqual([]);
  }, 90000);
});
