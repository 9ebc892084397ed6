// Registers: the module screen, its record form and date input, CSV exchange and samples.
export { EcranModule } from "./EcranModule.tsx";
export { LARGEUR_LISTE_LARGE, MESSAGES_ROLE } from "./proprietesEcran.ts";
export type { EnregistrerSaisie, ProprietesEcranModule, ResultatSaisieFormulaire, VueModule } from "./proprietesEcran.ts";
export { ChampDate } from "./ChampDate.tsx";
export { verifierDateComplete } from "./dateSaisie.ts";
export { oublierMemoireVues } from "./memoireVues.ts";
export { chargerExemples, retirerExemples } from "./exemples.ts";
