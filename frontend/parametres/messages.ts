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
