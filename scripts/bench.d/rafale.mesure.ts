// Soak run: three colleagues saving at once through the collaborator client over HTTP against the
// real host while the owner's real two-second cycle pulls and applies their changes into his
// database (IndexedDB emulated in Node).
// Prints changes per second and the delay from a colleague's save to the owner's table; the
// exactly-once check is asserted (a lost or doubled change fails the run), times never are.
import { expect, it } from "vitest";
import { chargeEquipe } from "../../frontend/collab/sync/chargeEquipe.ts";
import { viderBase } from "../../frontend/data/test-utils.ts";

const DUREE_MS = Number(process.env.OKAVIX_BENCH_DUREE_S ?? 60) * 1000;
const PAUSE_MS = 100;

function centile(valeurs: number[], p: number): number {
  const tries = [...valeurs].sort((a, b) => a - b);
  return tries[Math.min(tries.length - 1, Math.floor((p / 100) * tries.length))] ?? NaN;
}

it("soak run of three colleagues saving at once", async () => {
  await viderBase();
  const bilan = await chargeEquipe({ collaborateurs: 3, dureeMs: DUREE_MS, enregistrementsMax: 100000, pauseMs: PAUSE_MS, attenteFinMs: 60000 });
  const types = (t: string) => bilan.acceptes.filter((c) => (t === "delete" ? c.type === "delete" : c.type === "upsert" && (t === "creation") === (c.version === 1))).length;
  console.log(
    `rafale ${bilan.dureeEnregistrementMs / 1000} s, 3 collègues (pause ${PAUSE_MS} ms entre deux enregistrements, relecture des registres après chacun) : ` +
      `${bilan.acceptes.length} changements acceptés (${types("creation")} créations, ${types("modification")} modifications, ${types("delete")} suppressions), ${bilan.refus.length} refus`,
  );
  console.log(`rafale débit : ${((bilan.acceptes.length * 1000) / bilan.dureeEnregistrementMs).toFixed(1)} changements/s acceptés et appliqués chez le propriétaire`);
  console.log(
    `rafale délai enregistrement → table du propriétaire : médiane ${centile(bilan.delaisMs, 50)} ms, p90 ${centile(bilan.delaisMs, 90)} ms, pire ${Math.max(...bilan.delaisMs)} ms`,
  );
  console.log(
    `rafale contrôle : ${bilan.manquants.length} manquant(s), ${bilan.enDouble.length} en double, ${bilan.inexpliques.length} inexpliqué(s), ${bilan.conflits} conflit(s), journal ${bilan.journalIntact ? "intact" : "ROMPU"}`,
  );
  expect(bilan.manquants).toEqual([]);
  expect(bilan.enDouble).toEqual([]);
  expect(bilan.inexpliques).toEqual([]);
  expect(bilan.journalIntact).toBe(true);
});
