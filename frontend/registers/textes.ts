// The text helpers the registers use, in one place. Temporary local versions until the
// documents' text helpers are available; then this file only re-exports them.
import { estChampMontant, nombreOuZero, type ChampDefinition } from "../config/index.ts";

export function formatMonnaie(montant: unknown, devise = "FCFA"): string {
  const n = Math.round(nombreOuZero(montant));
  const chiffres = String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
  return `${n < 0 ? "-" : ""}${chiffres} ${devise}`;
}

export function formeAffichage(champ: Pick<ChampDefinition, "cle" | "type">, valeur: unknown, devise = "FCFA"): string {
  if (estChampMontant(champ.cle, champ.type)) return formatMonnaie(valeur, devise);
  if (valeur === undefined || valeur === null || String(valeur).trim() === "") return "—";
  if (champ.type === "entier") {
    const n = nombreOuZero(valeur);
    return new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 0 }).format(n).replace(/[\u00a0\u202f]/g, " ");
  }
  return String(valeur).trim() || "—";
}

export interface LibelleOptimise {
  label: string;
  labelComplet: string;
  placeholder: string;
  hint: string;
  tooltip: string;
  largeurEmEstimee: number;
  compatibleDemiColonne: boolean;
  compatibleTiersColonne: boolean;
}

export function libellesFormulaire(champs: readonly ChampDefinition[], devise = "FCFA"): Record<string, LibelleOptimise> {
  const resultat: Record<string, LibelleOptimise> = {};
  for (const c of champs) {
    const label = estChampMontant(c.cle, c.type) ? `${c.libelle} (${devise})` : c.libelle;
    const hint = c.type === "textarea" ? "Notes facultatives" : `Renseigner : ${label.toLowerCase()}`;
    resultat[c.cle] = {
      label,
      labelComplet: c.libelle,
      placeholder: c.type === "textarea" ? "Précisions ou notes (facultatif)" : `Saisir ${label.toLowerCase()}`,
      hint,
      tooltip: `${c.libelle} — ${hint}`,
      largeurEmEstimee: label.length * 0.55,
      compatibleDemiColonne: c.type !== "textarea" && label.length <= 16,
      compatibleTiersColonne: false,
    };
  }
  return resultat;
}

export function libelleRecapitulatif(champ: Pick<ChampDefinition, "cle" | "libelle">): string {
  const texte = (champ.libelle || champ.cle).replace(/\s*\([^)]*\)/g, "").replace(/\s+/g, " ").trim();
  return texte || champ.libelle;
}

export { texteEnBase64 } from "../native/index.ts";
