// Registers: the module screen, its record form and date input, CSV exchange and samples.
export { EcranModule, LARGEUR_LISTE_LARGE, MESSAGES_ROLE } from "./EcranModule.tsx";
export type { ProprietesEcranModule, VueModule } from "./EcranModule.tsx";
export { ChampDate } from "./ChampDate.tsx";
export { verifierDateComplete } from "./dateSaisie.ts";
export { oublierMemoireVues } from "./memoireVues.ts";
export { chargerExemples, retirerExemples } from "./exemples.ts";
