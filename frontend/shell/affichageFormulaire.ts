/**
 * Form display preferences (field height and label gap), one set for phones and one for larger
 * layouts, each stored globally and per account, and applied as CSS custom properties.
 */
import { ecrireStockage, lireJsonStockage } from "../commun/stockage.ts";

export interface AffichageFormulaire {
  hauteurChampPx: number;
  espacementLibellePx: number;
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

const CLE = "okavix-form-affichage";
const CLE_TELEPHONE = "okavix-form-affichage-android";

export const DEFAUTS_BUREAU = { hauteurChampPx: 44, espacementLibellePx: 8 };
export const DEFAUTS_TELEPHONE = { hauteurChampPx: 40, espacementLibellePx: 2 };

export function cleAffichage(telephone: boolean, compteId?: string | null): string {
  const base = telephone ? CLE_TELEPHONE : CLE;
  return compteId ? `${base}-${compteId}` : base;
}

function borner(valeur: unknown, min: number, max: number, defaut: number): number {
  const nombre = typeof valeur === "number" ? valeur : typeof valeur === "string" && valeur.trim() !== "" ? Number(valeur) : NaN;
  if (!Number.isFinite(nombre)) return defaut;
  return Math.min(max, Math.max(min, Math.round(nombre)));
}

export function normaliserAffichage(brut: unknown, telephone: boolean): AffichageFormulaire {
  const defauts = telephone ? DEFAUTS_TELEPHONE : DEFAUTS_BUREAU;
  const objet = brut && typeof brut === "object" ? (brut as Record<string, unknown>) : {};
  return {
    hauteurChampPx: borner(objet.hauteurChampPx, 40, 56, defauts.hauteurChampPx),
    espacementLibellePx: borner(objet.espacementLibellePx, 2, 16, defauts.espacementLibellePx),
    personnaliseParUtilisateur: objet.personnaliseParUtilisateur === true,
    versionSchema: 2,
  };
}

/** The account's key first, then the global key (null when neither holds a readable value). */
function preferencesStockees(telephone: boolean, compteId?: string | null): unknown {
  return (compteId ? lireJsonStockage(cleAffichage(telephone, compteId)) : null) ?? lireJsonStockage(cleAffichage(telephone));
}

/** Phone values left at the desktop defaults are replaced. */
export function lireAffichage(telephone: boolean, compteId?: string | null): AffichageFormulaire {
  const stocke = preferencesStockees(telephone, compteId);
  const preferences = normaliserAffichage(stocke, telephone);
  if (
    telephone &&
    stocke !== null &&
    !preferences.personnaliseParUtilisateur &&
    preferences.hauteurChampPx === DEFAUTS_BUREAU.hauteurChampPx &&
    preferences.espacementLibellePx === DEFAUTS_BUREAU.espacementLibellePx
  ) {
    const remplace = { ...preferences, ...DEFAUTS_TELEPHONE };
    ecrirePreferences(remplace, telephone, compteId);
    return remplace;
  }
  return preferences;
}

function ecrirePreferences(preferences: AffichageFormulaire, telephone: boolean, compteId?: string | null) {
  const texte = JSON.stringify(preferences);
  ecrireStockage(cleAffichage(telephone), texte);
  if (compteId) ecrireStockage(cleAffichage(telephone, compteId), texte);
}

/** Clamps, sets the two custom properties and stores; the "customised" mark keeps its stored value. */
export function appliquerAffichage(
  preferences: Pick<AffichageFormulaire, "hauteurChampPx" | "espacementLibellePx">,
  telephone: boolean,
  compteId?: string | null,
): AffichageFormulaire {
  const dejaStocke = normaliserAffichage(preferencesStockees(telephone, compteId), telephone);
  const propre = normaliserAffichage({ ...preferences, personnaliseParUtilisateur: dejaStocke.personnaliseParUtilisateur }, telephone);
  const racine = document.documentElement.style;
  racine.setProperty("--okavix-field-height", `${propre.hauteurChampPx}px`);
  racine.setProperty("--okavix-label-gap", `${propre.espacementLibellePx}px`);
  ecrirePreferences(propre, telephone, compteId);
  return propre;
}
