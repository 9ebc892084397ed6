/**
 * Roles and the permission flags derived from them. Screens decide by flags only, never by
 * role names; an unknown or missing role is treated as a reader with no permission.
 */
export type Role = "proprietaire" | "gestionnaire" | "operateur" | "lecteur";

export interface Permissions {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

const AUCUNE: Permissions = {
  peutEcrire: false,
  peutSupprimer: false,
  peutGererEquipe: false,
  peutGererParametres: false,
  peutVoirAudit: false,
};

const PERMISSIONS: Record<Role, Permissions> = {
  proprietaire: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: true, peutGererParametres: true, peutVoirAudit: true },
  gestionnaire: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: true },
  operateur: { ...AUCUNE, peutEcrire: true },
  lecteur: AUCUNE,
};

const LIBELLES: Record<Role, string> = {
  proprietaire: "Propriétaire",
  gestionnaire: "Gestionnaire",
  operateur: "Opérateur",
  lecteur: "Lecteur",
};

function estRole(role: unknown): role is Role {
  return typeof role === "string" && Object.prototype.hasOwnProperty.call(PERMISSIONS, role);
}

/** A fresh flags object for the role (callers may not share or mutate the table's rows). */
export function permissionsDuRole(role: unknown): Permissions {
  return { ...(estRole(role) ? PERMISSIONS[role] : AUCUNE) };
}

export function libelleRole(role: unknown): string {
  return estRole(role) ? LIBELLES[role] : LIBELLES.lecteur;
}

/** Roles offered when the owner creates a collaborator, in this order; the owner role never is. */
export const ROLES_COLLABORATEUR: ReadonlyArray<{ role: Role; libelle: string }> = [
  { role: "gestionnaire", libelle: "Gestionnaire (écriture + suppression + audit)" },
  { role: "operateur", libelle: "Opérateur (saisie, sans suppression)" },
  { role: "lecteur", libelle: "Lecteur (consultation seule)" },
];
