// Chaos run: three colleagues saving through the collaborator client against the real host while
// the owner's side is killed with SIGKILL (during a pull, during the IndexedDB write of a batch,
// and at random moments) and started again, many times. Prints the counts; the exactly-once
// check is asserted (a lost or doubled change, a lost conflict or a broken journal fails the run).
import { expect, it } from "vitest";
import { chargeEquipe } from "../../frontend/collab/sync/chargeEquipe.ts";
import { viderBase } from "../../frontend/data/test-utils.ts";

const DUREE_MS = Number(process.env.OKAVIX_BENCH_DUREE_S ?? 60) * 1000;
const COUPURES = Number(process.env.OKAVIX_BENCH_COUPURES ?? 15);

it("chaos run: the owner's side killed again and again while three colleagues save", async () => {
  await viderBase();
  const bilan = await chargeEquipe({ collaborateurs: 3, dureeMs: DUREE_MS, enregistrementsMax: 100000, pauseMs: 60, attenteFinMs: 60000, coupures: COUPURES });
  const parMoment = (m: string) => bilan.coupures.filter((c) => c === m).length;
  const uneFois = bilan.acceptes.length - bilan.manquants.length;
  console.log(
    `chaos ${bilan.coupures.length} coupures SIGKILL (${parMoment("tirage")} pendant un tirage, ${parMoment("ecriture")} pendant l'écriture IndexedDB, ` +
      `${parMoment("hasard")} au hasard) en ${(bilan.dureeEnregistrementMs / 1000).toFixed(0)} s`,
  );
  console.log(
    `chaos contrôle : ${bilan.acceptes.length} changements acceptés, ${uneFois} présents exactement une fois chez le propriétaire, ` +
      `${bilan.enDouble.length} en double, ${bilan.manquants.length} manquant(s), ${bilan.inexpliques.length} inexpliqué(s), ` +
      `${bilan.conflitsGardes} conflit(s) gardé(s), ${bilan.conflitsPerdus} perdu(s), ${bilan.conflitsCollegues} conflit(s) chez les collègues, ` +
      `journal ${bilan.journalIntact ? "vérifié" : "ROMPU"}`,
  );
  for (const m of bilan.manquants.slice(0, 5)) console.log(`chaos manquant : ${JSON.stringify(m)}`);
  expect(bilan.coupures).toHaveLength(COUPURES);
  expect(bilan.manquants).toEqual([]);
  expect(bilan.enDouble).toEqual([]);
  expect(bilan.inexpliques).toEqual([]);
  expect(bilan.conflitsPerdus).toBe(0);
  expect(bilan.journalIntact).toBe(true);
});
