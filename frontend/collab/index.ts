// Local-network collaboration of the owner device: the team screen and the join QR code.
export { EcranEquipe } from "./equipe/EcranEquipe.tsx";
export type { ProprietesEcranEquipe } from "./equipe/EcranEquipe.tsx";
export type { ServicesEquipe } from "./equipe/services.ts";
export { imageQr } from "./qr/qrCode.ts";
// The collaborator client: a colleague's browser served by the owner device.
export { detecterModeCollaborateur, indicesCollaborateur } from "./client/detection.ts";
export { creerClientCollaborateur } from "./client/clientCollaborateur.ts";
export type { ClientCollaborateurPilote, OptionsClient } from "./client/clientCollaborateur.ts";
export type * from "./client/contrat.ts";
