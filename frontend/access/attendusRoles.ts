// What each role may do, as the role, menu and navigation tests expect it: one table, so a
// change of rights is written once and every test that depends on it follows.
import type { Permissions } from "./roles.ts";

/** The built screens only some roles may open. */
export const ECRANS_GARDES = ["parametres", "equipe", "journal"] as const;
export type EcranGarde = (typeof ECRANS_GARDES)[number];

export interface AttenduRole {
  role: unknown;
  libelle: string;
  permissions: Permissions;
  /** The guarded screens this role may open (on the owner device). */
  ecransPermis: readonly EcranGarde[];
}

const LECTEUR = {
  libelle: "Lecteur",
  permissions: { peutEcrire: false, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
  ecransPermis: [],
} as const;

export const ATTENDUS_ROLES: readonly AttenduRole[] = [
  {
    role: "proprietaire",
    libelle: "Propriétaire",
    permissions: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: true, peutGererParametres: true, peutVoirAudit: true },
    ecransPermis: ["parametres", "equipe", "journal"],
  },
  {
    role: "gestionnaire",
    libelle: "Gestionnaire",
    permissions: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: true },
    ecransPermis: ["journal"],
  },
  {
    role: "operateur",
    libelle: "Opérateur",
    permissions: { peutEcrire: true, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
    ecransPermis: [],
  },
  { role: "lecteur", ...LECTEUR },
  // Anything else is a reader with no right at all.
  { role: "administrateur", ...LECTEUR },
  { role: "PROPRIETAIRE", ...LECTEUR },
  { role: "", ...LECTEUR },
  { role: undefined, ...LECTEUR },
  { role: "toString", ...LECTEUR },
];
