// What the web view's database process holds while 50,000 records are written in the real desktop
// window, written straight with IndexedDB in several ways: all in one read-write transaction (as a
// restore does, all or nothing), with the tables emptied first in it, in one transaction per table,
// and with records half the size. Each way's peak per process tells what the database process keeps
// for a transaction. Printed, never asserted.
import { afterAll, it } from "vitest";
import { MODULES } from "../../frontend/config/index.ts";
import { demarrerBureau, homeTemporaire, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { BASE_LOCALE, creerProprietaire } from "../../tests/e2e/page.ts";
import { avecMemoireParProcessus } from "./memoire-processus.ts";
import { chargeMachine, fichesDuModule, mo, DELAI_MS } from "./mesure-page.ts";

const PAR_MODULE = Number(process.env.OKAVIX_BANC_PAR_MODULE ?? 10000);
const TABLES = MODULES.map((m) => m.table);

afterAll(toutArreter);

interface Maniere {
  nom: string;
  /** One transaction over every table, or one per table. */
  uneTransaction: boolean;
  viderAvant: boolean;
  /** Keeps only this many characters of each record's longer texts. */
  texteMax?: number;
}

const MANIERES: Maniere[] = [
  { nom: "one transaction, every record put into empty tables", uneTransaction: true, viderAvant: false },
  { nom: "one transaction, every record put over the same records", uneTransaction: true, viderAvant: false },
  { nom: "one transaction, each table emptied then every record put", uneTransaction: true, viderAvant: true },
  { nom: "one transaction per table, emptied then put (not all or nothing)", uneTransaction: false, viderAvant: true },
  { nom: "one transaction, emptied then put, records with texts cut to 20 characters", uneTransaction: true, viderAvant: true, texteMax: 20 },
];

/** Writes the records the page holds in `window.__fiches` the given way; answers the milliseconds. */
function ecrire(nav: Navigateur, maniere: Maniere): Promise<number> {
  return nav.execute(
    (base: string, tables: string[], m: Maniere) =>
      new Promise<number>((ok, ko) => {
        const debut = performance.now();
        const fiches = (window as unknown as { __fiches: Record<string, Record<string, unknown>[]> }).__fiches;
        const r = indexedDB.open(base);
        r.onerror = () => ko(r.error);
        r.onsuccess = () => {
          const bd = r.result;
          const groupes = m.uneTransaction ? [tables] : tables.map((t) => [t]);
          let restants = groupes.length;
          for (const groupe of groupes) {
            const tx = bd.transaction(groupe, "readwrite");
            for (const t of groupe) {
              const store = tx.objectStore(t);
              if (m.viderAvant) store.clear();
              for (const f of fiches[t]) {
                const ecrite = m.texteMax === undefined ? f : Object.fromEntries(Object.entries(f).map(([c, v]) => [c, typeof v === "string" && c !== "id" ? v.slice(0, m.texteMax) : v]));
                store.put(ecrite);
              }
            }
            tx.oncomplete = () => {
              if (--restants === 0) {
                bd.close();
                ok(performance.now() - debut);
              }
            };
            tx.onerror = () => ko(tx.error);
          }
        };
      }),
    BASE_LOCALE,
    TABLES,
    maniere,
  );
}

it("measures what the database process holds for a large write", async () => {
  const session = await demarrerBureau(homeTemporaire());
  const nav = session.navigateur;
  await creerProprietaire(nav);
  await nav.setTimeout({ script: DELAI_MS });
  await nav.execute("window.__fiches = {};");
  for (const module of MODULES) {
    await nav.execute(
      (t: string, f: unknown) => void ((window as unknown as { __fiches: Record<string, unknown> }).__fiches[t] = f),
      module.table,
      fichesDuModule(module, PAR_MODULE, "echelle", Date.UTC(2016, 0, 1), 3600000 * 8),
    );
  }
  console.log(`ecriture desktop window: ${PAR_MODULE * MODULES.length} records (${PAR_MODULE} per module) written straight with IndexedDB`);
  for (const maniere of MANIERES) {
    const [ms, memoire] = await avecMemoireParProcessus(session.home, () => ecrire(nav, maniere));
    console.log(`  ${maniere.nom}: ${(ms / 1000).toFixed(2)} s, peak ${mo(memoire.picPss)} Pss (${mo(memoire.avantPss)} before); peaks: ${memoire.detail}`);
  }
  console.log(`  ${chargeMachine()}`);
  await session.fermer();
});
