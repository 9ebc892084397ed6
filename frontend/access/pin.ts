/** PIN input rules shared by the set-up, the sign-in screen and collaborator screens. */
export const LONGUEUR_PIN = 6;

/** Drops every non-digit and keeps at most six characters (a longer paste keeps the first six digits). */
export function nettoyerPin(saisie: string): string {
  return saisie.replace(/\D+/g, "").slice(0, LONGUEUR_PIN);
}

export function pinComplet(pin: string): boolean {
  return /^\d{6}$/.test(pin);
}

/** Status line under the sign-in dots. */
export function statutPin(pin: string, etat: { verification: boolean; erreur: boolean }): string {
  if (etat.verification) return "Vérification sécurisée…";
  if (etat.erreur && pin.length === 0) return "Code PIN erroné — saisissez vos 6 chiffres";
  if (pin.length === 0) return "Saisissez vos 6 chiffres";
  if (pin.length < LONGUEUR_PIN) return `Saisie en cours : ${pin.length} / 6 chiffres`;
  return "6 / 6 chiffres saisis — prêt à déverrouiller";
}
