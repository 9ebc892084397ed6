/**
 * Which module records were written since they were last taken, seen under every write of the
 * database (a Dexie middleware): the owner's synchronisation publishes only those records instead of
 * reading and sending the whole office every two seconds. Kept in memory: after a reload nothing is known,
 * and the first publish is a whole one.
 */
import type { DBCore, DBCoreMutateRequest, Middleware } from "dexie";
import { MODULES } from "../config/index.ts";

/** A module table's written records by id, or "toute" when a write may have touched any of them. */
export type ChangementsTables = Map<string, Set<string> | "toute">;

/** Past this many records written in a table since the last publish, the whole table counts as written. */
export const FICHES_SUIVIES_MAX = 5000;

const TABLES_SUIVIES = new Set(MODULES.map((m) => m.table));
let changements: ChangementsTables = new Map();

function noter(table: string, cles: readonly unknown[] | null): void {
  if (!TABLES_SUIVIES.has(table)) return;
  const deja = changements.get(table);
  if (deja === "toute") return;
  if (cles === null || cles.some((cle) => typeof cle !== "string")) {
    changements.set(table, "toute");
    return;
  }
  const ensemble = deja ?? new Set<string>();
  for (const cle of cles as string[]) ensemble.add(cle);
  // While nothing takes them (sharing off) they would only grow: a whole publish is then the cheaper one anyway.
  changements.set(table, ensemble.size > FICHES_SUIVIES_MAX ? "toute" : ensemble);
}

/** The primary keys a write touches, or null when it cannot be told (a range, a modify by criteria). */
function clesTouchees(requete: DBCoreMutateRequest): unknown[] | null {
  switch (requete.type) {
    case "deleteRange":
      return null;
    case "delete":
      return requete.criteria ? null : requete.keys;
    case "add":
      return requete.keys ?? requete.values.map((v: { id?: unknown }) => v?.id);
    case "put":
      if (requete.criteria) return null;
      if (requete.updates) return requete.updates.keys;
      return requete.keys ?? requete.values.map((v: { id?: unknown }) => v?.id);
  }
}

export const SUIVI_CHANGEMENTS: Middleware<DBCore> = {
  stack: "dbcore",
  name: "okavix-suivi-changements",
  create(base) {
    return {
      ...base,
      table(nom) {
        const table = base.table(nom);
        return {
          ...table,
          // Noted once the write went through: a reader then sees it (a failed write notes nothing,
          // and one whose transaction aborts later only makes an unchanged row be sent again).
          mutate: (requete) =>
            table.mutate(requete).then((reponse) => {
              noter(nom, clesTouchees(requete));
              return reponse;
            }),
        };
      },
    };
  },
};

/** What was written since the last call, which starts a new account. */
export function prendreChangements(): ChangementsTables {
  const pris = changements;
  changements = new Map();
  return pris;
}

/** Counts records as written (those a pull touched without writing them). */
export function marquerChanges(table: string, cles: readonly string[] | "toute"): void {
  noter(table, cles === "toute" ? null : cles);
}
