import { MODULE1 } from "./modules/module1.ts";
import { MODULE2 } from "./modules/module2.ts";
import { MODULE3 } from "./modules/module3.ts";
import { MODULE4 } from "./modules/module4.ts";
import { MODULE5 } from "./modules/module5.ts";
import type { ChampDefinition, ModuleDefinition, ValeursFiche } from "./types.ts";

/** The five modules in menu, home, training, help and sample order. */
export const MODULES: readonly ModuleDefinition[] = [MODULE1, MODULE2, MODULE3, MODULE4, MODULE5];

/** Names of the five module tables, in catalogue order. */
export const TABLES_MODULES: readonly string[] = MODULES.map((m) => m.table);

export function moduleParId(id: string): ModuleDefinition | undefined {
  return MODULES.find((m) => m.id === id);
}

export function moduleParTable(table: string): ModuleDefinition | undefined {
  return MODULES.find((m) => m.table === table);
}

export function estTableModule(table: unknown): table is string {
  return typeof table === "string" && TABLES_MODULES.includes(table);
}

/** The module's status field (at most one per module). */
export function champStatut(module: ModuleDefinition): ChampDefinition | undefined {
  return module.champs.find((c) => c.type === "statut");
}

/** A copy of the values with every `calcule` field recomputed from the other values. */
export function appliquerCalculs<T extends ValeursFiche>(module: ModuleDefinition, valeurs: T): T & Record<string, unknown> {
  const copie: Record<string, unknown> = { ...valeurs };
  for (const champ of module.champs) {
    if (champ.type === "calcule" && champ.calcule) copie[champ.cle] = champ.calcule(copie);
  }
  return copie as T & Record<string, unknown>;
}
