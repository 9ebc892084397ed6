import Dexie, { type Table } from "dexie";
import { MODULES } from "../config/index.ts";
import type { ModuleDefinition } from "../config/index.ts";
import { MIDDLEWARE_CHIFFREMENT } from "./chiffrement/middlewareChiffrement.ts";
import { nomBaseDonnees } from "./nomBase.ts";
import { SUIVI_CHANGEMENTS } from "./suiviChangements.ts";
import type { EntreeJournal, FicheModule, LigneCleValeur, LigneLibre } from "./types.ts";

export { nomBaseDonnees };

/** Store definition of a module table: the metadata indexes, then its first four columns. */
export function definitionStoreModule(module: Pick<ModuleDefinition, "colonnes">): string {
  const entrees = ["id", "cree_le", "est_exemple", "est_formation", ...module.colonnes.slice(0, 4)];
  const uniques: string[] = [];
  for (const entree of entrees) {
    if (entree !== "" && !uniques.includes(entree)) uniques.push(entree);
  }
  return uniques.join(", ");
}

/** Every store of the database, keyed by table name. */
export function definitionsStores(): Record<string, string> {
  const stores: Record<string, string> = {
    comptes: "id, identifiant, role, actif",
    parametres: "cle",
    journal: "id, horodatage, action, cible",
    meta: "cle",
    formation: "id, apprenant_id, module_id, etat",
  };
  for (const module of MODULES) stores[module.table] = definitionStoreModule(module);
  return stores;
}

export class BaseOkavix extends Dexie {
  comptes!: Table<LigneLibre, string>;
  parametres!: Table<LigneCleValeur, string>;
  journal!: Table<EntreeJournal, string>;
  meta!: Table<LigneCleValeur, string>;
  formation!: Table<LigneLibre, string>;

  constructor(nom: string = nomBaseDonnees()) {
    super(nom);
    // One schema version, no upgrade steps.
    this.version(1).stores(definitionsStores());
    this.use(SUIVI_CHANGEMENTS);
    // Rows are sealed at rest while a data key is installed.
    this.use(MIDDLEWARE_CHIFFREMENT);
  }

  /** The records table of a module, by its table name. */
  tableModule(table: string): Table<FicheModule, string> {
    return this.table(table);
  }
}

/** The application's one database; Dexie opens it on first use. */
export const db = new BaseOkavix();
