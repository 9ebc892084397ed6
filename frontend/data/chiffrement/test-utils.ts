// Shared by the encryption tests: the database as it lies on disk, read with IndexedDB itself
// (no Dexie, no middleware), and a search for a text anywhere in it.
import { db } from "../base.ts";

export type LignesBrutes = Record<string, unknown[]>;

/** Every row of every store, as stored. */
export async function lignesBrutes(): Promise<LignesBrutes> {
  await db.open();
  const base = await new Promise<IDBDatabase>((resolve, reject) => {
    const requete = indexedDB.open(db.name);
    requete.onsuccess = () => resolve(requete.result);
    requete.onerror = () => reject(requete.error);
  });
  try {
    const noms = [...base.objectStoreNames];
    const transaction = base.transaction(noms, "readonly");
    const lignes: LignesBrutes = {};
    await Promise.all(
      noms.map(
        (nom) =>
          new Promise<void>((resolve, reject) => {
            const requete = transaction.objectStore(nom).getAll();
            requete.onsuccess = () => resolve(void (lignes[nom] = requete.result));
            requete.onerror = () => reject(requete.error);
          }),
      ),
    );
    return lignes;
  } finally {
    base.close();
  }
}

/** Writes rows as they are, beneath Dexie (rows of an older, unencrypted version). */
export async function ecrireBrut(store: string, lignes: readonly unknown[]): Promise<void> {
  await db.open();
  const base = await new Promise<IDBDatabase>((resolve, reject) => {
    const requete = indexedDB.open(db.name);
    requete.onsuccess = () => resolve(requete.result);
    requete.onerror = () => reject(requete.error);
  });
  try {
    await new Promise<void>((resolve, reject) => {
      const transaction = base.transaction(store, "readwrite");
      for (const ligne of lignes) transaction.objectStore(store).put(ligne);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
    });
  } finally {
    base.close();
  }
}

/** Every text a stored value shows: its strings, and its bytes read as UTF-8. */
function textesDe(valeur: unknown, textes: string[]): void {
  if (typeof valeur === "string") textes.push(valeur);
  else if (ArrayBuffer.isView(valeur)) textes.push(Buffer.from(valeur.buffer, valeur.byteOffset, valeur.byteLength).toString("utf8"));
  else if (Array.isArray(valeur)) for (const v of valeur) textesDe(v, textes);
  else if (typeof valeur === "object" && valeur !== null) {
    for (const [cle, v] of Object.entries(valeur)) {
      textes.push(cle);
      textesDe(v, textes);
    }
  }
}

/** The stores (and their row counts) in which `texte` can be read. */
export function ouSeLit(lignes: LignesBrutes, texte: string): string[] {
  return Object.entries(lignes)
    .filter(([, rangees]) => {
      const textes: string[] = [];
      textesDe(rangees, textes);
      return textes.some((t) => t.includes(texte));
    })
    .map(([store]) => store);
}
