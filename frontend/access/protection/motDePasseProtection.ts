/** The rules of the password that protects the data key (set-up and first encryption alike). */

export const LONGUEUR_MIN_MOT_DE_PASSE = 10;
export const MESSAGE_MOT_DE_PASSE_COURT = "Le mot de passe doit comporter au moins 10 caractères.";
export const MESSAGE_MOTS_DE_PASSE_DIFFERENTS = "Les deux mots de passe ne correspondent pas.";
export const MESSAGE_MOT_DE_PASSE_INCORRECT = "Mot de passe incorrect.";
export const EXPLICATION_MOT_DE_PASSE =
  "Ce mot de passe ouvre vos fiches sur un autre ordinateur ; il ne peut pas être retrouvé : notez-le en lieu sûr.";

/** The first error that refuses the pair, or null. Characters are counted as the user sees them. */
export function erreurMotDePasseProtection(motDePasse: string, confirmation: string): string | null {
  if ([...motDePasse].length < LONGUEUR_MIN_MOT_DE_PASSE) return MESSAGE_MOT_DE_PASSE_COURT;
  if (motDePasse !== confirmation) return MESSAGE_MOTS_DE_PASSE_DIFFERENTS;
  return null;
}
