/** The settings screen's own messages. */
export const MESSAGES_PARAMETRES = {
  enregistre: "Identité et préférences documentaires enregistrées.",
  visuelImporte: "Visuel importé et activé pour vos documents A4.",
  imageIllisible: "Impossible de charger ce fichier image.",
  manuscrit: "Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.",
  orientationsRetablies: "Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).",
  exemplesCrees: (n: number) => `${n} exemples créés.`,
  exemplesSupprimes: (n: number) => `${n} exemples supprimés (vos fiches réelles sont préservées).`,
} as const;

export const DEBUT_MESSAGE_ORIENTATION = {
  fiche: "Orientation des fiches individuelles enregistrée : ",
  liste: "Orientation des états récapitulatifs enregistrée : ",
  vierge: "Orientation des fiches vierges enregistrée : ",
} as const;

/** How the records are protected on this computer; said on one line of the settings screen. */
export const TEXTES_PROTECTION_DONNEES = {
  systeme:
    "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre compte système et par votre mot de passe de protection des données.",
  mot_de_passe:
    "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre seul mot de passe de protection des données, aucun coffre de clés du système n'étant joignable ; ce mot de passe vous sera donc demandé à chaque démarrage.",
} as const;
