/** Collaborator accounts: the creation form's rules, the new account, and the flip of `actif`. */
import { nouvelUuid, selAleatoireHex } from "../../commun/aleatoire.ts";
import type { Compte } from "../../access/compte.ts";
import { deriverSecretHex } from "../../access/derivation.ts";
import type { Role } from "../../access/roles.ts";

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  pin: string;
  motDePasse: string;
  telephone: string;
  role: Exclude<Role, "proprietaire">;
}

export const MESSAGE_SAISIE_INCOMPLETE =
  "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";
export const MESSAGE_IDENTIFIANT_PRIS = "Cet identifiant existe déjà sur cet appareil.";

/** Why the form cannot create the account, or null. */
export function refusSaisie(saisie: SaisieCollaborateur, comptes: readonly Pick<Compte, "identifiant">[]): string | null {
  if (!saisie.nomComplet.trim() || !saisie.identifiant.trim() || saisie.motDePasse.length < 6 || !/^\d{6}$/.test(saisie.pin)) {
    return MESSAGE_SAISIE_INCOMPLETE;
  }
  const identifiant = saisie.identifiant.trim().toLowerCase();
  if (comptes.some((c) => String(c.identifiant ?? "").trim().toLowerCase() === identifiant)) return MESSAGE_IDENTIFIANT_PRIS;
  return null;
}

type Deriveur = (secret: string, selHex: string) => Promise<string>;

/** The new account, its credentials kept as digests only; first access still to personalise. */
export async function construireCompteCollaborateur(
  saisie: SaisieCollaborateur,
  maintenant: Date = new Date(),
  deriver: Deriveur = deriverSecretHex,
): Promise<Compte> {
  const identifiant = saisie.identifiant.trim().toLowerCase();
  const sel = selAleatoireHex(16);
  const [pin, motDePasse] = await Promise.all([deriver(saisie.pin, sel), deriver(saisie.motDePasse, sel)]);
  return {
    id: nouvelUuid(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: saisie.nomComplet.trim(),
    role: saisie.role,
    sel_hex: sel,
    pin_hash_hex: pin,
    mot_de_passe_hash_hex: motDePasse,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: saisie.telephone.trim(),
    cree_le: maintenant.toISOString(),
  };
}

export const estProprietaire = (compte: Pick<Compte, "role">) => compte.role === "proprietaire";

/** The owner first, then the collaborators by creation. */
export function ordreComptes(comptes: readonly Compte[]): Compte[] {
  return [...comptes].sort(
    (a, b) => Number(!estProprietaire(a)) - Number(!estProprietaire(b)) || String(a.cree_le).localeCompare(String(b.cree_le)),
  );
}

export function libellePremierAcces(compte: Compte): string {
  if (estProprietaire(compte)) return "—";
  return compte.premier_acces ? "À personnaliser" : "Personnalisé";
}

export const libelleStatut = (compte: Pick<Compte, "actif">) => (compte.actif ? "Actif" : "Révoqué");
