// What the module screen tells the shell: the view shown with its title, and whether the form
// is open with unsaved changes (the shell's guard then asks before leaving the module).
import { useEffect } from "react";
import type { ProprietesEcranModule, VueModule } from "./proprietesEcran.ts";
import type { EtatFormulaire } from "./useFormulaireModule.ts";

export function titreVue(vue: VueModule, objetCentral: string, nom: string, edition: boolean): string {
  if (vue === "formulaire") return `${edition ? "Modifier" : "Nouveau"} — ${objetCentral}`;
  return vue === "fiche" ? `Fiche — ${objetCentral}` : nom;
}

export function useRapportCoquille(
  p: Pick<ProprietesEcranModule, "module" | "onVueChange" | "onFormulaireModifie">,
  vue: VueModule,
  formulaire: EtatFormulaire | null,
): void {
  const titre = titreVue(vue, p.module.objetCentral, p.module.nom, !!formulaire?.idEdite);
  const { onVueChange, onFormulaireModifie } = p;
  useEffect(() => onVueChange(vue, titre), [vue, titre, onVueChange]);
  const sale = vue === "formulaire" && !!formulaire?.sale;
  useEffect(() => onFormulaireModifie(sale), [sale, onFormulaireModifie]);
}
