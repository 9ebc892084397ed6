/**
 * Encryption at rest, seen under every read and write of the database (a Dexie middleware). While a
 * data key is installed each written row is sealed (`scellerLigne`); every read opens what it finds,
 * and a row still in clear is handed back unchanged. Without a key (a colleague's browser) writes are
 * stored as they come. Placed at the bottom of the stack, so Dexie's own layers only see clear rows.
 */
import type { DBCore, DBCoreCursor, DBCoreMutateRequest, DBCoreTable, Middleware } from "dexie";
import { cleDonneesInstallee } from "./cleActive.ts";
import { ouvrirLigne, scellerLigne } from "./ligneScellee.ts";

/** The cores beneath the encryption, by database name: the migration reads rows as stored through them. */
const coresBruts = new Map<string, DBCore>();

/** The database's core that sees rows as stored, sealed or not (set once the database opened). */
export function coreBrut(nomBase: string): DBCore | undefined {
  return coresBruts.get(nomBase);
}

/** The fields a table must keep in clear when it has no list of its own: its primary key and indexes. */
function champsIndexes(table: DBCoreTable): string[] {
  const chemins = [table.schema.primaryKey, ...table.schema.indexes].flatMap((index) => index.keyPath ?? []);
  return [...new Set(chemins)];
}

function scellerRequete(requete: DBCoreMutateRequest, nom: string, cle: Uint8Array, indexes: readonly string[]): DBCoreMutateRequest {
  if (requete.type !== "add" && requete.type !== "put") return requete;
  return { ...requete, values: requete.values.map((valeur) => scellerLigne(nom, valeur, cle, indexes)) };
}

/** A cursor whose `value` is the opened row; each stored value is opened once, when first read. */
function curseurOuvert(curseur: DBCoreCursor): DBCoreCursor {
  let brut: unknown = undefined;
  let ouvert: unknown = undefined;
  return Object.create(curseur, {
    value: {
      get() {
        const actuel = curseur.value;
        if (actuel !== brut) {
          ouvert = ouvrirLigne(actuel, cleDonneesInstallee());
          brut = actuel;
        }
        return ouvert;
      },
    },
  }) as DBCoreCursor;
}

function ouvrirTout(valeurs: readonly unknown[]): unknown[] {
  const cle = cleDonneesInstallee();
  return valeurs.map((valeur) => ouvrirLigne(valeur, cle));
}

export const MIDDLEWARE_CHIFFREMENT: Middleware<DBCore> = {
  stack: "dbcore",
  name: "okavix-chiffrement",
  // Below Dexie's own layers (hooks, observation, caches), which then work on clear rows.
  level: -10,
  create(base) {
    coresBruts.set(base.schema.name, base);
    return {
      ...base,
      table(nom) {
        const table = base.table(nom);
        const indexes = champsIndexes(table);
        return {
          ...table,
          mutate(requete) {
            const cle = cleDonneesInstallee();
            if (cle === null) return table.mutate(requete);
            let scellee: DBCoreMutateRequest;
            try {
              scellee = scellerRequete(requete, nom, cle, indexes);
            } catch (erreur) {
              return Promise.reject(erreur);
            }
            return table.mutate(scellee);
          },
          get: (requete) => table.get(requete).then((valeur) => ouvrirLigne(valeur, cleDonneesInstallee())),
          getMany: (requete) => table.getMany(requete).then(ouvrirTout),
          query: (requete) =>
            table.query(requete).then((reponse) => (requete.values ? { ...reponse, result: ouvrirTout(reponse.result) } : reponse)),
          openCursor: (requete) =>
            table.openCursor(requete).then((curseur) => (curseur && requete.values ? curseurOuvert(curseur) : curseur)),
        };
      },
    };
  },
};
