/**
 * The join screen's rules, apart from the screen: cleaning of the typed codes, the checks of the
 * sign-in form in their order, the texts that depend on the account's first access.
 */
import type { ResultatRejoindre } from "../client/contrat.ts";
import { MESSAGES_COLLABORATEUR } from "../client/messages.ts";

export const LONGUEUR_CODE = 6;

/** Digits only, at most six: a code pasted or carried by the address with more keeps its first six. */
export function nettoyerChiffres(saisie: string): string {
  return saisie.replace(/\D+/g, "").slice(0, LONGUEUR_CODE);
}

const SIX_CHIFFRES = /^\d{6}$/;

/** Identifiers are compared in lower case by the owner device. */
export function normaliserIdentifiant(saisie: string): string {
  return saisie.trim().toLowerCase();
}

export const MESSAGES_REJOINDRE = {
  codeIncomplet: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  refuse: MESSAGES_COLLABORATEUR.rejoindreRefuse,
  reseau: MESSAGES_COLLABORATEUR.rejoindreReseau,
} as const;

export const MESSAGES_CONNEXION = {
  identifiantVide: "Saisissez votre identifiant collaborateur.",
  pinIncomplet: "Saisissez votre code PIN à 6 chiffres.",
  compteIntrouvable: MESSAGES_COLLABORATEUR.selIntrouvable,
  premierAccesDetecte:
    "Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.",
  motDePasseVide: "Saisissez votre mot de passe.",
  nouveauMotDePasseCourt: "Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.",
  confirmationMotDePasse: "La confirmation du nouveau mot de passe ne correspond pas.",
  motDePasseInchange: "Choisissez un mot de passe différent du mot de passe initial.",
  nouveauPinIncomplet: "Votre nouveau PIN personnel doit comporter exactement 6 chiffres.",
  confirmationPin: "La confirmation du nouveau PIN ne correspond pas.",
  pinInchange: "Choisissez un PIN personnel différent du PIN initial.",
  refusee: MESSAGES_COLLABORATEUR.connexionRefusee,
  reseau: MESSAGES_COLLABORATEUR.connexionReseau,
} as const;

/** What the second tab's fields hold. */
export interface SaisieConnexion {
  identifiant: string;
  pin: string;
  motDePasse: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

/** What is known of the account once its salt was read (from the join or the salt request). */
export interface CompteConnu {
  aMotDePasse: boolean;
  premierAcces: boolean;
}

export type EtapeConnexion = { type: "refus"; message: string } | { type: "demanderSel" } | { type: "envoyer" };

const LONGUEUR_MIN_MOT_DE_PASSE = 6;

/**
 * The next step of a sign-in. `compte` is null while the salt is unknown: the screen asks for it
 * and calls again with `selVientDEtreLu` true, which is when an empty first-access block is
 * pointed out (a block left empty after a join reaches the detailed checks instead).
 */
export function etapeConnexion(saisie: SaisieConnexion, compte: CompteConnu | null, selVientDEtreLu = false): EtapeConnexion {
  const refus = (message: string): EtapeConnexion => ({ type: "refus", message });
  if (normaliserIdentifiant(saisie.identifiant) === "") return refus(MESSAGES_CONNEXION.identifiantVide);
  if (!SIX_CHIFFRES.test(saisie.pin)) return refus(MESSAGES_CONNEXION.pinIncomplet);
  if (compte === null) return { type: "demanderSel" };
  if (selVientDEtreLu && compte.premierAcces && (saisie.nouveauMotDePasse === "" || saisie.nouveauPin === "")) {
    return refus(MESSAGES_CONNEXION.premierAccesDetecte);
  }
  if (compte.aMotDePasse && saisie.motDePasse === "") return refus(MESSAGES_CONNEXION.motDePasseVide);
  if (compte.premierAcces) {
    if (saisie.nouveauMotDePasse.length < LONGUEUR_MIN_MOT_DE_PASSE) return refus(MESSAGES_CONNEXION.nouveauMotDePasseCourt);
    if (saisie.confirmationMotDePasse !== saisie.nouveauMotDePasse) return refus(MESSAGES_CONNEXION.confirmationMotDePasse);
    if (compte.aMotDePasse && saisie.nouveauMotDePasse === saisie.motDePasse) return refus(MESSAGES_CONNEXION.motDePasseInchange);
    if (!SIX_CHIFFRES.test(saisie.nouveauPin)) return refus(MESSAGES_CONNEXION.nouveauPinIncomplet);
    if (saisie.confirmationPin !== saisie.nouveauPin) return refus(MESSAGES_CONNEXION.confirmationPin);
    if (saisie.nouveauPin === saisie.pin) return refus(MESSAGES_CONNEXION.pinInchange);
  }
  return { type: "envoyer" };
}

/** The first tab's check before any request: the message, or null when the code can be sent. */
export function controleCode(code: string): string | null {
  return SIX_CHIFFRES.test(code) ? null : MESSAGES_REJOINDRE.codeIncomplet;
}

/** A join answer the second tab can use: accepted, with the identifier and the salt. */
export function invitationAcceptee(
  resultat: ResultatRejoindre,
): resultat is ResultatRejoindre & { ok: true; identifiant: string; sel_hex: string } {
  return resultat.ok === true && !!resultat.identifiant && !!resultat.sel_hex;
}

/** The line shown on the second tab after an accepted join. */
export function messageInvitationValidee(resultat: { identifiant: string; nom?: string; premier_acces?: boolean }): string {
  const nom = resultat.nom || resultat.identifiant;
  return resultat.premier_acces === true
    ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
    : `Invitation validée pour ${nom}. Saisissez vos identifiants.`;
}

/** Labels and button text of the second tab, which change at first access. */
export function textesConnexion(premierAcces: boolean): { motDePasse: string; pin: string; bouton: string } {
  return premierAcces
    ? {
        motDePasse: "Mot de passe initial (remis par le Propriétaire) *",
        pin: "Code PIN initial à 6 chiffres *",
        bouton: "Enregistrer mes accès et ouvrir l'application",
      }
    : { motDePasse: "Mot de passe personnel *", pin: "Code PIN personnel à 6 chiffres *", bouton: "Se connecter à l'équipe" };
}

export const TEXTE_AUTHENTIFICATION = "Authentification sécurisée...";
