import { afterEach, describe, expect, it } from "vitest";
import { renouvelerFichiersBase, reprendreRenouvellement, STORE_MARQUE, SUFFIXE_COPIE } from "./renouvellementBase.ts";

const NOM = "essai-renouvellement";
const COPIE = NOM + SUFFIXE_COPIE;

const SCELLEE = { id: "a", cree_le: "2026-01-02", _chiffre: new Uint8Array([1, 2, 3, 250]) };
const LIGNES = {
  fiches: [SCELLEE, { id: "b", cree_le: "2026-01-01", _chiffre: new Uint8Array([9]) }],
  meta: [{ cle: "protection_cle_donnees", valeur: { version: 1, systeme: null } }],
};

function ouvrir(nom: string, version?: number, creer?: (base: IDBDatabase) => void): Promise<IDBDatabase> {
  return new Promise((ok, ko) => {
    const r = version === undefined ? indexedDB.open(nom) : indexedDB.open(nom, version);
    r.onupgradeneeded = () => creer?.(r.result);
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
}

/** A database shaped like the application's (inline keys, indexes, one unique), with rows; marked as a complete copy when asked. */
async function creer(nom: string, lignes: Record<string, unknown[]>, marquee = false): Promise<void> {
  const base = await ouvrir(nom, 10, (b) => {
    b.createObjectStore("fiches", { keyPath: "id" }).createIndex("cree_le", "cree_le");
    b.createObjectStore("meta", { keyPath: "cle" }).createIndex("cle_unique", "cle", { unique: true });
    if (marquee) b.createObjectStore(STORE_MARQUE);
  });
  const stores = marquee ? ["fiches", "meta", STORE_MARQUE] : ["fiches", "meta"];
  const tx = base.transaction(stores, "readwrite");
  for (const [store, rangees] of Object.entries(lignes)) for (const l of rangees) tx.objectStore(store).put(l);
  if (marquee) tx.objectStore(STORE_MARQUE).put(true, "complete");
  await new Promise((ok) => (tx.oncomplete = ok));
  base.close();
}

/** Bytes as plain numbers: fake-indexeddb gives them back from another realm's Uint8Array. */
const normaliser = (valeur: unknown): unknown =>
  JSON.parse(JSON.stringify(valeur, (_cle, v: unknown) => (ArrayBuffer.isView(v) ? { octets: [...(v as Uint8Array)] } : v)));

/** Version, stores with their indexes, and rows of the database, or null when it does not exist. */
async function etat(nom: string) {
  if (!(await indexedDB.databases()).some((b) => b.name === nom)) return null;
  const base = await ouvrir(nom);
  const noms = [...base.objectStoreNames].sort();
  const tx = base.transaction(noms, "readonly");
  const lu: Record<string, { index: string[]; lignes: unknown[] }> = {};
  await Promise.all(
    noms.map(
      (s) =>
        new Promise<void>((ok) => {
          const store = tx.objectStore(s);
          const r = store.getAll();
          r.onsuccess = () => {
            lu[s] = { index: [...store.indexNames].map((i) => `${i}:${String(store.index(i).keyPath)}:${store.index(i).unique}`), lignes: r.result };
            ok();
          };
        }),
    ),
  );
  base.close();
  return normaliser({ version: base.version, stores: lu });
}

const ATTENDU = normaliser({
  version: 10,
  stores: {
    fiches: { index: ["cree_le:cree_le:false"], lignes: [SCELLEE, LIGNES.fiches[1]] },
    meta: { index: ["cle_unique:cle:true"], lignes: LIGNES.meta },
  },
});

afterEach(async () => {
  for (const nom of [NOM, COPIE]) {
    await new Promise((ok) => (indexedDB.deleteDatabase(nom).onsuccess = ok));
  }
});

describe("new files for a database just encrypted", () => {
  it("makes the database again with the same version, stores, indexes and stored bytes, and leaves no copy", async () => {
    await creer(NOM, LIGNES);
    await renouvelerFichiersBase(NOM);
    expect(await etat(NOM)).toEqual(ATTENDU);
    expect(await etat(COPIE)).toBeNull();
  });

  it.each([
    ["the copy complete, the database already deleted", false, true, ATTENDU],
    ["the copy complete, the database not yet deleted", true, true, ATTENDU],
    ["the copy begun only (unmarked), the database whole", true, false, ATTENDU],
  ])("after a stop with %s, the next start leaves the database whole and no copy", async (_cas, baseLa, copieMarquee, attendu) => {
    if (baseLa) await creer(NOM, LIGNES);
    // An unmarked copy may hold anything: it is never read back.
    await creer(COPIE, copieMarquee ? LIGNES : { fiches: [SCELLEE] }, copieMarquee);
    expect(await reprendreRenouvellement(NOM)).toBe(copieMarquee);
    expect(await etat(NOM)).toEqual(attendu);
    expect(await etat(COPIE)).toBeNull();
  });

  it("does nothing at a start without a copy, and nothing to a database that does not exist", async () => {
    expect(await reprendreRenouvellement(NOM)).toBe(false);
    await renouvelerFichiersBase(NOM);
    expect(await etat(NOM)).toBeNull();
    expect(await etat(COPIE)).toBeNull();
  });
});
