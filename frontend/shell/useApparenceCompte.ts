/**
 * The signed-in account's look: its colour theme and its form display preferences, read when the
 * account changes and applied to the page. Both roots (owner device and colleague's browser) use it.
 */
import { useEffect, useLayoutEffect, useState } from "react";
import { appliquerAffichage, lireAffichage } from "./affichageFormulaire.ts";
import { appliquerTheme, lireTheme, type Theme } from "./theme.ts";

/**
 * `reappliquer` changes when something else may have put another theme on the page (the lock
 * screen shows the device's theme), so the account's is applied again.
 */
export function useApparenceCompte(compteId: string | null, telephone: boolean, reappliquer?: unknown) {
  const [theme, setTheme] = useState<Theme>(() => lireTheme());

  // A new current account brings its own theme and form display preferences.
  useEffect(() => {
    if (compteId) setTheme(lireTheme(compteId));
  }, [compteId]);

  // Before paint, so a dark-theme user never sees a light first frame.
  useLayoutEffect(() => {
    appliquerTheme(theme, compteId);
  }, [theme, compteId, reappliquer]);

  useEffect(() => {
    appliquerAffichage(lireAffichage(telephone, compteId), telephone, compteId);
  }, [telephone, compteId]);

  const basculerTheme = () => setTheme((t) => (t === "clair" ? "sombre" : "clair"));
  return { theme, setTheme, basculerTheme };
}
