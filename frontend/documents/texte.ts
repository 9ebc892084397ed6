// Text helpers shared by screens and documents: one French presentation of values.
export { DEVISE_DEFAUT, formaterMontant, formaterValeurChamp } from "./montants.ts";
export type { ChampTexte } from "./montants.ts";
export { nettoyerFinLibelle, estimerLargeurEm } from "./nettoyage.ts";
export { raccourcirLibelle } from "./raccourcis.ts";
export { optimiserLibelle, libellesFormulaire, libelleResume, estTexteCourt } from "./libelles.ts";
export type { LibelleOptimise } from "./libelles.ts";
export { dateIsoVersJJMMAAAA } from "./dates.ts";
export { echapperHtml, texteVersBase64 } from "./encodage.ts";
