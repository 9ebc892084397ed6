/** Colour theme: stored globally and per account, applied through `data-theme` on the root. */
import { ecrireStockage, lireStockage } from "../commun/stockage.ts";

export type Theme = "clair" | "sombre";
export const CLE_THEME = "okavix-theme";

function estTheme(valeur: unknown): valeur is Theme {
  return valeur === "clair" || valeur === "sombre";
}

/** The global key first, then the account's own key, else light. */
export function lireTheme(compteId?: string | null): Theme {
  const global = lireStockage(CLE_THEME);
  if (estTheme(global)) return global;
  if (compteId) {
    const personnel = lireStockage(`${CLE_THEME}-${compteId}`);
    if (estTheme(personnel)) return personnel;
  }
  return "clair";
}

export function appliquerTheme(theme: Theme, compteId?: string | null): void {
  document.documentElement.setAttribute("data-theme", theme);
  ecrireStockage(CLE_THEME, theme);
  if (compteId) ecrireStockage(`${CLE_THEME}-${compteId}`, theme);
}
