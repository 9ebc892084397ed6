export { APPLICATION, nomDossierApplication } from "./application.ts";
export type { Application } from "./application.ts";
export { EMETTEUR } from "./emetteur.ts";
export { PAYS, CODE_PAYS_DEFAUT, paysParCode, libellePays } from "./pays.ts";
export type { Pays } from "./pays.ts";
export {
  MODULES,
  TABLES_MODULES,
  moduleParId,
  moduleParTable,
  estTableModule,
  champStatut,
  appliquerCalculs,
} from "./catalogue.ts";
export { estChampMontant } from "./montant.ts";
export { genererCode, aujourdhui } from "./dates.ts";
export { lireNombre, nombreOuZero, texteDe, estVide } from "./valeurs.ts";
export type {
  TypeChamp,
  ValeursFiche,
  ChampDefinition,
  IndicateurDefinition,
  DocumentDefinition,
  ModuleDefinition,
  IdModule,
  SensTri,
} from "./types.ts";
