/** Local accounts: their shape, the owner's creation and the sign-in check. */
import type { Role } from "./roles.ts";
import { nouvelUuid, selAleatoireHex } from "../commun/aleatoire.ts";
import { deriverSecretHex } from "./derivation.ts";
import { pinComplet } from "./pin.ts";

export interface Compte {
  id: string;
  /** Sign-in name; compared in lower case. */
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: Role | string;
  sel_hex: string;
  pin_hash_hex: string;
  /** Collaborators only. */
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}

type Deriveur = (secret: string, selHex: string) => Promise<string>;

/** The owner's account, with a new salt and the digest of the PIN. */
export async function construireCompteProprietaire(
  entree: { identifiant: string; pin: string; signataireNom: string },
  maintenant: Date = new Date(),
  deriver: Deriveur = deriverSecretHex,
): Promise<Compte> {
  const identifiant = entree.identifiant.trim();
  const sel = selAleatoireHex(16);
  return {
    id: nouvelUuid(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: entree.signataireNom.trim() || identifiant,
    role: "proprietaire",
    sel_hex: sel,
    pin_hash_hex: await deriver(entree.pin, sel),
    actif: true,
    cree_le: maintenant.toISOString(),
  };
}

/** Active accounts for the sign-in screen: the owner first, then by identifiant. */
export function comptesConnexion(comptes: readonly Compte[]): Compte[] {
  const rang = (compte: Compte) => (compte.role === "proprietaire" ? 0 : 1);
  return comptes
    .filter((compte) => compte.actif)
    .sort((a, b) => rang(a) - rang(b) || a.identifiant.localeCompare(b.identifiant, "fr"));
}

export type ResultatConnexion = { ok: true; compte: Compte } | { ok: false; message: string; pinErrone?: boolean };

/** Checks an identifiant and a PIN against the stored accounts. */
export async function verifierConnexion(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
  deriver: Deriveur = deriverSecretHex,
): Promise<ResultatConnexion> {
  const identifiant = identifiantSaisi.trim().toLowerCase();
  if (!identifiant) return { ok: false, message: "Sélectionnez ou saisissez votre identifiant." };
  if (!pinComplet(pin)) return { ok: false, message: "Saisissez votre code PIN personnel à 6 chiffres." };
  const compte = comptes.find((c) => c.identifiant.trim().toLowerCase() === identifiant);
  if (!compte) return { ok: false, message: "Identifiant introuvable sur cet appareil." };
  if (!compte.actif) return { ok: false, message: "Ce compte a été révoqué par le Propriétaire." };
  const empreinte = await deriver(pin, compte.sel_hex);
  if (!egaliteConstante(empreinte, String(compte.pin_hash_hex ?? "").toLowerCase())) {
    return { ok: false, message: "Code PIN incorrect. Veuillez réessayer.", pinErrone: true };
  }
  return { ok: true, compte };
}

/** Compares two digests without stopping at the first difference. */
function egaliteConstante(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i += 1) difference |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return difference === 0;
}
