// Encrypted backup and restore of the whole office (registers and organisation identity).
export { ModaleSauvegarde } from "./ModaleSauvegarde.tsx";
export type { ModeSauvegarde, ProprietesModaleSauvegarde } from "./ModaleSauvegarde.tsx";
export { ChoixFichierSauvegarde, TYPES_FICHIER_SAUVEGARDE } from "./ChoixFichierSauvegarde.tsx";
export {
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  phraseAssezLongue,
  ITERATIONS_SAUVEGARDE,
  ITERATIONS_MAX_RESTAURATION,
} from "./chiffrement.ts";
export type { EnveloppeSauvegarde, ObjetSauvegarde } from "./chiffrement.ts";
export { construireDonneesSauvegarde } from "./donnees.ts";
export type { DonneesSauvegarde } from "./donnees.ts";
export { restaurerDonnees } from "./restauration.ts";
export type { ResultatRestauration } from "./restauration.ts";
export { exporterSauvegarde, restaurerSauvegarde } from "./operations.ts";
export type { IssueSauvegarde } from "./operations.ts";
export { nomFichierSauvegarde, texteEnveloppe, TYPE_MIME_SAUVEGARDE } from "./fichier.ts";
export { MESSAGES_SAUVEGARDE, ErreurSauvegardeInvalide, ErreurCryptoIndisponible } from "./messages.ts";
