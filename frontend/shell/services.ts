/**
 * What the shell asks of the local database, gathered in one object so screens can be tested
 * with an in-memory stand-in and the start-up sequence stays readable.
 */
import { MODULES } from "../config/index.ts";
import type { Compte } from "../access/compte.ts";
import { reprendreRenouvellement, SUFFIXE_COPIE } from "../data/chiffrement/renouvellementBase.ts";
import { baseExiste, nomBaseDonnees } from "../data/nomBase.ts";
import { fusionnerStructure, type Structure, type StructureInitiale } from "../data/structure.ts";
import { baseLocale, CLE_META_PROTECTION } from "../access/protection/baseChiffree.ts";
import type { DependancesProtection } from "../access/protection/cycleCle.ts";
import type { ProtectionCle } from "../access/protection/enveloppeCle.ts";
import { coffreHote } from "./coffreHote.ts";

/** The database code (Dexie, records, journal) comes in its own script, so a first start shows the set-up assistant without it. */
const donnees = () => import("../data/index.ts");

/** Set-up creates the first account only; said after "Création du compte impossible : ". */
export const REFUS_SECOND_PROPRIETAIRE = "un compte existe déjà sur cet appareil.";

export type ComptesParModule = Record<string, number>;

export interface ServicesCoquille {
  /** True only when the local database surely does not exist yet (a first start): nothing to read. */
  baseAbsente?: () => Promise<boolean>;
  chargerComptes(): Promise<Compte[]>;
  chargerStructure(): Promise<Structure>;
  chargerInvitations(): Promise<unknown[]>;
  /** Records of each module, training records excluded (samples count). */
  compterFiches(): Promise<ComptesParModule>;
  /**
   * Stores the owner, the organisation identity and the journal entry together; the wrapped data
   * key, when given, is stored first in the same transaction.
   */
  creerProprietaire(compte: Compte, structure: StructureInitiale, protection?: ProtectionCle): Promise<void>;
  /** The data key's protection on this device; absent where records are not encrypted. */
  protection?: DependancesProtection;
  /** Loads the sample records of every module (absent where samples cannot be written). */
  genererExemples?: (identifiant: string) => Promise<number>;
}

export const servicesLocaux: ServicesCoquille = {
  async baseAbsente() {
    // New files given to the database after its encryption, stopped part way: made from the copy first.
    if ((await baseExiste(nomBaseDonnees() + SUFFIXE_COPIE)) === true) await reprendreRenouvellement(nomBaseDonnees());
    return (await baseExiste()) === false;
  },

  async chargerComptes() {
    const { db } = await donnees();
    const lignes = await db.comptes.toArray();
    return (lignes as unknown as Compte[]).sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  },

  async chargerStructure() {
    const { db } = await donnees();
    const ligne = await db.parametres.get("structure");
    return fusionnerStructure(ligne?.valeur);
  },

  async chargerInvitations() {
    const { db } = await donnees();
    const ligne = await db.meta.get("invitations_equipe");
    return Array.isArray(ligne?.valeur) ? ligne.valeur : [];
  },

  async compterFiches() {
    const { compterFichesHorsFormation } = await donnees();
    const comptes: ComptesParModule = {};
    for (const module of MODULES) comptes[module.id] = await compterFichesHorsFormation(module.table);
    return comptes;
  },

  async creerProprietaire(compte, structure, protection) {
    const { db, journaliser } = await donnees();
    await db.transaction("rw", db.comptes, db.parametres, db.journal, db.meta, async () => {
      // Never an owner beside existing accounts, whatever led to the set-up assistant.
      if ((await db.comptes.count()) > 0) throw new Error(REFUS_SECOND_PROPRIETAIRE);
      // The wrapped key before any record: nothing is ever written that it could not open.
      if (protection) await db.meta.put({ cle: CLE_META_PROTECTION, valeur: protection });
      await db.comptes.put({ ...compte });
      await db.parametres.put({ cle: "structure", valeur: structure });
      await journaliser(compte.identifiant, "INITIALISATION", "appareil_maitre", structure.nomOrganisme);
    });
  },

  genererExemples: async (identifiant) => (await donnees()).genererExemples(identifiant),

  protection: { base: baseLocale, coffre: coffreHote },
};
