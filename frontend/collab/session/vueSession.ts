/**
 * What the main interface needs from a colleague's session, drawn from the client's state: the
 * signed-in account in the shape the shell shows, and the registers counted per module.
 */
import type { ModuleDefinition } from "../../config/index.ts";
import type { Compte } from "../../access/compte.ts";
import type { FicheModule } from "../../data/index.ts";
import type { VueCompteCollaborateur } from "../client/contrat.ts";

/** The account as the shell draws it; a colleague's browser never holds a salt or a digest. */
export function compteAffiche(vue: VueCompteCollaborateur): Compte {
  return {
    id: vue.id,
    identifiant: vue.identifiant,
    nom_affiche: vue.nom_affiche || vue.identifiant,
    nom_complet: vue.nom_complet || vue.nom_affiche || vue.identifiant,
    role: vue.role,
    sel_hex: "",
    pin_hash_hex: "",
    actif: vue.actif !== false,
    cree_le: "",
  };
}

type Registres = Readonly<Record<string, readonly FicheModule[]>>;

/** Per module (by id) its records of the snapshot, training records left out. */
export function fichesDesRegistres(modules: readonly ModuleDefinition[], registres: Registres): Record<string, FicheModule[]> {
  const fiches: Record<string, FicheModule[]> = {};
  for (const module of modules) fiches[module.id] = (registres[module.table] ?? []).filter((f) => f.est_formation !== true);
  return fiches;
}

/** The dashboard's counts, over the snapshot's registers. */
export function comptesDesRegistres(modules: readonly ModuleDefinition[], registres: Registres): Record<string, number> {
  const fiches = fichesDesRegistres(modules, registres);
  return Object.fromEntries(modules.map((m) => [m.id, fiches[m.id].length]));
}
