/**
 * What the shell asks of the local database, gathered in one object so screens can be tested
 * with an in-memory stand-in and the start-up sequence stays readable.
 */
import { MODULES } from "../config/index.ts";
import { db, genererExemples, journaliser } from "../data/index.ts";
import type { Compte } from "../access/compte.ts";
import { fusionnerStructure, type Structure, type StructureInitiale } from "../data/structure.ts";

export type ComptesParModule = Record<string, number>;

export interface ServicesCoquille {
  chargerComptes(): Promise<Compte[]>;
  chargerStructure(): Promise<Structure>;
  chargerInvitations(): Promise<unknown[]>;
  /** Records of each module, training records excluded (samples count). */
  compterFiches(): Promise<ComptesParModule>;
  /** Stores the owner, the organisation identity and the journal entry together. */
  creerProprietaire(compte: Compte, structure: StructureInitiale): Promise<void>;
  /** Loads the sample records of every module (absent where samples cannot be written). */
  genererExemples?: (identifiant: string) => Promise<number>;
}

export const servicesLocaux: ServicesCoquille = {
  async chargerComptes() {
    const lignes = await db.comptes.toArray();
    return (lignes as unknown as Compte[]).sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  },

  async chargerStructure() {
    const ligne = await db.parametres.get("structure");
    return fusionnerStructure(ligne?.valeur);
  },

  async chargerInvitations() {
    const ligne = await db.meta.get("invitations_equipe");
    return Array.isArray(ligne?.valeur) ? ligne.valeur : [];
  },

  async compterFiches() {
    const comptes: ComptesParModule = {};
    for (const module of MODULES) {
      comptes[module.id] = await db.tableModule(module.table).filter((fiche) => fiche.est_formation !== true).count();
    }
    return comptes;
  },

  async creerProprietaire(compte, structure) {
    await db.transaction("rw", db.comptes, db.parametres, db.journal, async () => {
      await db.comptes.put({ ...compte });
      await db.parametres.put({ cle: "structure", valeur: structure });
      await journaliser(compte.identifiant, "INITIALISATION", "appareil_maitre", structure.nomOrganisme);
    });
  },

  genererExemples,
};
