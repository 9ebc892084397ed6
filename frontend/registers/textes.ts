// The text helpers the registers use, gathered in one place.
export {
  formaterMontant as formatMonnaie,
  formaterValeurChamp as formeAffichage,
  libellesFormulaire,
  libelleResume as libelleRecapitulatif,
} from "../documents/index.ts";
export type { LibelleOptimise } from "../documents/index.ts";
export { texteVersBase64 as texteEnBase64 } from "../documents/index.ts";
