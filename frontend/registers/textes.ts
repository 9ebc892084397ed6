// The text helpers the registers use, gathered in one place.
export {
  formaterMontant as formatMonnaie,
  formaterValeurChamp as formeAffichage,
  libellesFormulaire,
  libelleResume as libelleRecapitulatif,
} from "../documents/index.ts";
export type { LibelleOptimise } from "../documents/index.ts";
export { texteEnBase64 } from "../native/index.ts";
