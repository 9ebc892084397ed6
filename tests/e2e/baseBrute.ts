// The local database as IndexedDB itself holds it, beneath the application: every object store's
// shape and rows, read and written with raw IndexedDB in the page. Values JSON cannot carry (dates,
// bytes, big integers, undefined) travel as tagged objects `{ "$type": …, "valeur": … }`, so a dump
// keeps what was stored and writing it back stores the same values again.
import type { Navigateur } from "./harness.ts";
import { BASE_LOCALE } from "./page.ts";

export interface FormeStore {
  keyPath: string | string[] | null;
  autoIncrement: boolean;
  /** "name keyPath [unique] [multiEntry]", sorted. */
  index: string[];
}

export interface BaseBrute {
  /** IndexedDB's own version number (Dexie's schema version times ten). */
  version: number;
  formes: Record<string, FormeStore>;
  /** Rows of each store in key order, values tagged where JSON cannot hold them. */
  lignes: Record<string, unknown[]>;
}

/**
 * Every store of the database as stored, or null when the database does not exist. Opening with no
 * version never creates or upgrades anything: a missing database is deleted again at once.
 */
export async function lireBaseBrute(nav: Navigateur, base = BASE_LOCALE): Promise<BaseBrute | null> {
  return nav.execute(
    (nom: string) =>
      new Promise<BaseBrute | null>((ok, ko) => {
        const coder = (v: unknown): unknown => {
          if (v === undefined) return { $type: "undefined" };
          if (typeof v === "bigint") return { $type: "BigInt", valeur: v.toString() };
          if (typeof v === "number" && !Number.isFinite(v)) return { $type: "Number", valeur: String(v) };
          if (v instanceof Date) return { $type: "Date", valeur: v.toISOString() };
          if (v instanceof ArrayBuffer || ArrayBuffer.isView(v)) {
            const vue = v instanceof ArrayBuffer ? new Uint8Array(v) : new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
            let binaire = "";
            for (const octet of vue) binaire += String.fromCharCode(octet);
            return { $type: v instanceof ArrayBuffer ? "ArrayBuffer" : v.constructor.name, valeur: btoa(binaire) };
          }
          if (Array.isArray(v)) return v.map(coder);
          if (typeof v === "object" && v !== null) {
            const nature = Object.prototype.toString.call(v);
            if (nature !== "[object Object]") throw new Error(`valeur de type ${nature} non prévue dans la copie`);
            return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, coder(x)]));
          }
          return v;
        };
        let creee = false;
        const r = indexedDB.open(nom);
        r.onupgradeneeded = () => (creee = true);
        r.onerror = () => ko(r.error);
        r.onsuccess = () => {
          const db = r.result;
          if (creee) {
            db.close();
            indexedDB.deleteDatabase(nom);
            ok(null);
            return;
          }
          const noms = [...db.objectStoreNames].sort();
          const resultat: BaseBrute = { version: db.version, formes: {}, lignes: {} };
          if (noms.length === 0) {
            db.close();
            ok(resultat);
            return;
          }
          const tx = db.transaction(noms, "readonly");
          for (const s of noms) {
            const store = tx.objectStore(s);
            resultat.formes[s] = {
              keyPath: store.keyPath as string | string[] | null,
              autoIncrement: store.autoIncrement,
              index: [...store.indexNames]
                .map((i) => {
                  const index = store.index(i);
                  return [i, JSON.stringify(index.keyPath), index.unique ? "unique" : "", index.multiEntry ? "multiEntry" : ""].filter(Boolean).join(" ");
                })
                .sort(),
            };
            const g = store.getAll();
            g.onsuccess = () => {
              try {
                resultat.lignes[s] = g.result.map(coder);
              } catch (e) {
                tx.abort();
                ko(e);
              }
            };
          }
          tx.oncomplete = () => {
            db.close();
            ok(resultat);
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    base,
  ) as Promise<BaseBrute | null>;
}

/**
 * Puts the dump's rows into the existing stores of the database, as they were stored (tags turned
 * back into their values), in one transaction; rows already there under the same keys are replaced.
 */
export async function ecrireBaseBrute(nav: Navigateur, lignes: Record<string, unknown[]>, base = BASE_LOCALE): Promise<void> {
  await nav.execute(
    (nom: string, parStore: Record<string, unknown[]>) =>
      new Promise<void>((ok, ko) => {
        const decoder = (v: unknown): unknown => {
          if (Array.isArray(v)) return v.map(decoder);
          if (typeof v !== "object" || v === null) return v;
          const o = v as Record<string, unknown>;
          if (typeof o.$type === "string") {
            const valeur = o.valeur as string;
            const octets = () => Uint8Array.from(atob(valeur), (c) => c.charCodeAt(0));
            switch (o.$type) {
              case "undefined":
                return undefined;
              case "BigInt":
                return BigInt(valeur);
              case "Number":
                return Number(valeur);
              case "Date":
                return new Date(valeur);
              case "ArrayBuffer":
                return octets().buffer;
              case "Uint8Array":
                return octets();
              default:
                throw new Error(`étiquette inconnue dans la copie : ${o.$type}`);
            }
          }
          return Object.fromEntries(Object.entries(o).map(([k, x]) => [k, decoder(x)]));
        };
        const r = indexedDB.open(nom);
        r.onerror = () => ko(r.error);
        r.onsuccess = () => {
          const db = r.result;
          const stores = Object.keys(parStore);
          const tx = db.transaction(stores, "readwrite");
          try {
            for (const s of stores) for (const ligne of parStore[s]) tx.objectStore(s).put(decoder(ligne));
          } catch (e) {
            tx.abort();
            db.close();
            ko(e);
            return;
          }
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
          tx.onabort = () => ko(tx.error);
        };
      }),
    base,
    lignes,
  );
}
