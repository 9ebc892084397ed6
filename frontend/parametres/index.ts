// The settings screen and the storage of the organisation identity.
export { EcranParametres } from "./EcranParametres.tsx";
export type { ProprietesEcranParametres, Rubrique, ServicesParametres } from "./EcranParametres.tsx";
export type { ValeursAffichage } from "./SectionAffichage.tsx";
export { stockerStructure } from "./stockage.ts";
export { dimensionsBornees, normaliserImage, COTE_MAX_IMAGE } from "./images.ts";
