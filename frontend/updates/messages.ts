/** Texts of the update flow shown in more than one place. */

/** The assurance that follows a verified update or a started installer. */
export const MESSAGE_DONNEES_CONSERVEES = "Toutes vos fiches, vos comptes et vos réglages sont intégralement conservés.";

export const MESSAGE_HORS_LIGNE =
  "Connexion Internet indisponible pour le moment. Vous pouvez continuer à travailler normalement sans Internet et réessayer plus tard.";

/** A manifest that cannot be trusted, when no more precise reason is given. */
export const MESSAGE_MANIFESTE_REFUSE = "Mise à jour refusée par le contrôle de sécurité.";
