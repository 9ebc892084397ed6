// Local-network collaboration of the owner device: the team screen and the join QR code.
export { EcranEquipe } from "./equipe/EcranEquipe.tsx";
export type { ProprietesEcranEquipe } from "./equipe/EcranEquipe.tsx";
export type { ServicesEquipe } from "./equipe/services.ts";
export { imageQr } from "./qr/qrCode.ts";
