/** The collaborator client's own French messages, one home for each. */
export const MESSAGES_COLLABORATEUR = {
  reseauSnapshot: "Réseau Wi-Fi temporairement inaccessible.",
  revoqueSnapshot: "Session expirée ou révoquée par le Propriétaire.",
  revoqueMutation: "Session révoquée ou expirée.",
  refusRole: "Action refusée pour votre rôle.",
  conflitVersion: "Conflit de version.",
  horsLigneEnvoi: "Hors ligne : opération mise en attente de synchronisation.",
  rejoindreRefuse: "Code d'invitation refusé par l'appareil maître.",
  rejoindreReseau: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  selIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  connexionReseau: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
  sessionRevoqueeChargement: "Votre session a été révoquée ou a expiré.",
  sessionRevoqueeMutation: "Session révoquée ou expirée par le Propriétaire.",
  sessionNonActive: "Session Wi-Fi non active.",
  misEnBrouillon: "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.",
  conflitDetecte: "Conflit de version détecté (HTTP 409) : choisissez la version à conserver.",
  actionRefusee: "Action refusée par l'appareil maître.",
  /** A change of a record whose conflict is not settled yet waits behind it. */
  retenueConflit: "Modification gardée en attente : un conflit de version sur cette fiche doit d'abord être résolu.",
  /** A queued change the owner device refused (its reason follows). */
  prefixeRefusFile: "Opération en attente refusée par l'appareil maître : ",
  deconnexion: "Vous avez été déconnecté de l'équipe.",
  inactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
  inactiviteCachee: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
} as const;
