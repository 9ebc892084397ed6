/**
 * The database side of the data key's protection, in one place: the clear meta row holding the
 * wrapped keys, and the data layer's in-place encryption of a database written in clear by an
 * older version. Everything else of the protection goes through `BaseProtegee`, so it is tested
 * with an in-memory stand-in.
 */
import type { ProtectionCle } from "./enveloppeCle.ts";

import { CLE_META_PROTECTION } from "../../data/chiffrement/champsClairs.ts";

export { CLE_META_PROTECTION };

export interface BilanChiffrement {
  tables: number;
  lignes: number;
}

export interface BaseProtegee {
  /** The stored value of the row, or undefined when there is none. */
  lireProtection(): Promise<unknown>;
  ecrireProtection(protection: ProtectionCle): Promise<void>;
  effacerProtection(): Promise<void>;
  /** Encrypts every row with the key installed, all or nothing, and journals it. */
  chiffrerBaseEnPlace(utilisateur: string): Promise<BilanChiffrement>;
  /** True when rows are left in clear beside the key (read once; a wholly sealed database is marked so). */
  resteDesLignesASceller(): Promise<boolean>;
}

/** The database code comes in its own script, as for the rest of the start-up reads. */
const donnees = () => import("../../data/index.ts");

export const baseLocale: BaseProtegee = {
  async lireProtection() {
    const { db } = await donnees();
    return (await db.meta.get(CLE_META_PROTECTION))?.valeur;
  },
  async ecrireProtection(protection) {
    const { db } = await donnees();
    await db.meta.put({ cle: CLE_META_PROTECTION, valeur: protection });
  },
  async effacerProtection() {
    const { db } = await donnees();
    await db.meta.delete(CLE_META_PROTECTION);
  },
  async chiffrerBaseEnPlace(utilisateur) {
    return (await donnees()).chiffrerBaseEnPlace(utilisateur);
  },
  async resteDesLignesASceller() {
    return (await donnees()).resteDesLignesASceller();
  },
};
