/**
 * New files for a database just encrypted in place. Sealing a row in place leaves its clear form in
 * pages the browser's SQLite freed without erasing them (measured in the desktop window: the names
 * stayed readable in the database file and its journal). So the stored rows, sealed, are copied as
 * they are into a second database, the first one is deleted with its files and made again from the
 * copy, and the copy is deleted. The copy carries a mark written in the same transaction as its rows:
 * a start that finds a marked copy (the program stopped in between) makes the database from it
 * again; an unmarked one is incomplete and simply deleted, the database being still whole.
 */

/** The copy's name: the database's own, with this suffix. */
export const SUFFIXE_COPIE = "__copie_scellee";
/** The copy's extra store, whose one row says the copy is complete. */
export const STORE_MARQUE = "__copie_complete";

interface FormeStore {
  nom: string;
  keyPath: string | string[] | null;
  autoIncrement: boolean;
  index: { nom: string; keyPath: string | string[]; unique: boolean; multiEntry: boolean }[];
}

interface Contenu {
  version: number;
  formes: FormeStore[];
  lignes: Map<string, { cles: IDBValidKey[]; valeurs: unknown[] }>;
  marquee: boolean;
}

function requete<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((ok, ko) => {
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
}

function finTransaction(tx: IDBTransaction): Promise<void> {
  return new Promise((ok, ko) => {
    tx.oncomplete = () => ok();
    tx.onerror = () => ko(tx.error);
    tx.onabort = () => ko(tx.error ?? new Error("Transaction annulée."));
  });
}

/** Opens an existing database, or null when there is none (nothing is created). */
function ouvrirExistante(nom: string): Promise<IDBDatabase | null> {
  return new Promise((ok, ko) => {
    let creee = false;
    const r = indexedDB.open(nom);
    r.onupgradeneeded = () => {
      creee = true;
      r.transaction?.abort();
    };
    r.onsuccess = () => ok(r.result);
    r.onerror = () => (creee ? ok(null) : ko(r.error));
  });
}

function supprimerBase(nom: string): Promise<void> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ok();
    r.onerror = () => ko(r.error);
  });
}

/** Shapes and rows (with their keys, for stores keyed outside the row) of a database, as stored. */
async function lireContenu(base: IDBDatabase): Promise<Contenu> {
  const noms = [...base.objectStoreNames];
  const contenu: Contenu = { version: base.version, formes: [], lignes: new Map(), marquee: false };
  if (noms.length === 0) return contenu;
  const tx = base.transaction(noms, "readonly");
  const fin = finTransaction(tx);
  const lectures = noms.map(async (nom) => {
    const store = tx.objectStore(nom);
    if (nom === STORE_MARQUE) {
      contenu.marquee = (await requete(store.count())) > 0;
      return;
    }
    contenu.formes.push({
      nom,
      keyPath: store.keyPath as string | string[] | null,
      autoIncrement: store.autoIncrement,
      index: [...store.indexNames].map((i) => {
        const index = store.index(i);
        return { nom: i, keyPath: index.keyPath as string | string[], unique: index.unique, multiEntry: index.multiEntry };
      }),
    });
    const [cles, valeurs] = await Promise.all([requete(store.getAllKeys()), requete(store.getAll())]);
    contenu.lignes.set(nom, { cles, valeurs });
  });
  await Promise.all([...lectures, fin]);
  return contenu;
}

/** Makes the database `nom` (absent) with the content's stores and rows, marked when asked, all in its creation. */
function ecrireContenu(nom: string, contenu: Contenu, marquer: boolean): Promise<void> {
  return new Promise((ok, ko) => {
    let creee = false;
    const r = indexedDB.open(nom, contenu.version);
    r.onupgradeneeded = () => {
      creee = true;
      const base = r.result;
      const tx = r.transaction!;
      try {
        for (const forme of contenu.formes) {
          const store = base.createObjectStore(forme.nom, { keyPath: forme.keyPath, autoIncrement: forme.autoIncrement });
          for (const index of forme.index) store.createIndex(index.nom, index.keyPath, { unique: index.unique, multiEntry: index.multiEntry });
          const { cles, valeurs } = contenu.lignes.get(forme.nom)!;
          valeurs.forEach((valeur, i) => (forme.keyPath === null ? store.put(valeur, cles[i]) : store.put(valeur)));
        }
        if (marquer) base.createObjectStore(STORE_MARQUE).put(true, "complete");
      } catch (erreur) {
        tx.abort();
        ko(erreur);
      }
    };
    r.onsuccess = () => {
      r.result.close();
      // Made by someone else meanwhile: nothing was written into it.
      if (creee) ok();
      else ko(new Error(`La base ${nom} existait déjà : elle n'a pas été refaite.`));
    };
    r.onerror = () => ko(r.error);
  });
}

/**
 * Makes the database `nom` again from its marked copy, when there is one, and deletes the copy
 * (an unmarked copy is deleted alone). True when the database was made again.
 */
export async function reprendreRenouvellement(nom: string): Promise<boolean> {
  const copie = await ouvrirExistante(nom + SUFFIXE_COPIE);
  if (!copie) return false;
  let contenu: Contenu;
  try {
    contenu = await lireContenu(copie);
  } finally {
    copie.close();
  }
  if (contenu.marquee) {
    await supprimerBase(nom);
    await ecrireContenu(nom, contenu, false);
  }
  await supprimerBase(nom + SUFFIXE_COPIE);
  return contenu.marquee;
}

/**
 * Gives the database `nom` new files holding its rows as they are stored now. Every connection to
 * it must be closed. Should it stop part way, `reprendreRenouvellement` finishes it.
 */
export async function renouvelerFichiersBase(nom: string): Promise<void> {
  await reprendreRenouvellement(nom);
  const base = await ouvrirExistante(nom);
  if (!base) return;
  let contenu: Contenu;
  try {
    contenu = await lireContenu(base);
  } finally {
    base.close();
  }
  await ecrireContenu(nom + SUFFIXE_COPIE, contenu, true);
  await reprendreRenouvellement(nom);
}
