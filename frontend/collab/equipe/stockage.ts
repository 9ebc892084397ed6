/** The team's accounts and invitations in the local database, each change with its journal entry. */
import type { Compte } from "../../access/compte.ts";
import { db, journaliser } from "../../data/index.ts";
import { CLE_INVITATIONS, listeInvitations, type Invitation } from "./invitations.ts";

export async function lireComptes(): Promise<Compte[]> {
  return (await db.comptes.toArray()) as unknown as Compte[];
}

export async function lireInvitations(): Promise<Invitation[]> {
  return listeInvitations((await db.meta.get(CLE_INVITATIONS))?.valeur);
}

export async function stockerInvitations(liste: readonly Invitation[]): Promise<void> {
  await db.meta.put({ cle: CLE_INVITATIONS, valeur: [...liste] });
}

/**
 * Stores the new account and the invitation list together with the journal entry. The identifier
 * is checked again inside the transaction, so two quick submissions cannot create it twice.
 */
export async function stockerNouveauCollaborateur(compte: Compte, invitations: readonly Invitation[], utilisateur: string): Promise<boolean> {
  return db.transaction("rw", db.comptes, db.meta, db.journal, async () => {
    const identifiant = compte.identifiant.toLowerCase();
    const existants = await db.comptes.toArray();
    if (existants.some((c) => String(c.identifiant ?? "").trim().toLowerCase() === identifiant)) return false;
    await db.comptes.put({ ...compte });
    await db.meta.put({ cle: CLE_INVITATIONS, valeur: [...invitations] });
    await journaliser(utilisateur, "AJOUT_COLLABORATEUR", compte.identifiant, String(compte.role));
    return true;
  });
}

/** Flips `actif` on the stored account and journals it; gives the account as stored. */
export async function basculerActivation(id: string, utilisateur: string): Promise<Compte | null> {
  return db.transaction("rw", db.comptes, db.journal, async () => {
    const stocke = (await db.comptes.get(id)) as unknown as Compte | undefined;
    if (!stocke || stocke.role === "proprietaire") return null;
    const modifie: Compte = { ...stocke, actif: !stocke.actif };
    await db.comptes.put({ ...modifie });
    await journaliser(utilisateur, modifie.actif ? "REACTIVATION_COLLAB" : "REVOCATION_COLLAB", modifie.identifiant, String(modifie.role));
    return modifie;
  });
}

/** Stores the list where the checked code is consumed, with its journal entry. */
export async function stockerInvitationValidee(liste: readonly Invitation[], invitation: Invitation): Promise<void> {
  await db.transaction("rw", db.meta, db.journal, async () => {
    await db.meta.put({ cle: CLE_INVITATIONS, valeur: [...liste] });
    await journaliser(invitation.identifiant, "INVITATION_VALIDEE", invitation.code, "15min_ok");
  });
}

export async function journaliserRevocationAppareil(utilisateur: string, appareil: string, token: string): Promise<void> {
  await journaliser(utilisateur, "REVOCATION_APPAREIL_WIFI", appareil, token.slice(0, 10));
}
