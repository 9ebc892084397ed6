/** Locks after 15 minutes without pointer or key input, or after 15 minutes in the background. */
import { useEffect, useRef } from "react";
import { effacerSession } from "../access/session.ts";
import {
  doitVerrouillerInactivite,
  doitVerrouillerRetour,
  PERIODE_CONTROLE_MS,
  RAISON_ARRIERE_PLAN,
  RAISON_INACTIVITE,
} from "./verrouillageAutomatique.ts";

// Read at each use (not captured), so a test can move the page's clock.
const maintenant = () => Date.now();

export function useVerrouillageAutomatique(actif: boolean, verrouiller: (raison: string) => void): void {
  const rappel = useRef(verrouiller);
  rappel.current = verrouiller;

  useEffect(() => {
    if (!actif) return;
    // Signing in or unlocking counts as activity.
    let derniereActivite = maintenant();
    let masqueDepuis: number | null = null;
    const activite = () => {
      derniereActivite = maintenant();
    };
    const controler = () => {
      if (doitVerrouillerInactivite(derniereActivite, maintenant())) rappel.current(RAISON_INACTIVITE);
    };
    // While the page is hidden the background rule decides, once it is visible again: otherwise
    // the periodic check would always lock first and the background reason would never show.
    // The session marker goes at once all the same, so a reload meanwhile asks for the PIN.
    const controlerSiVisible = () => {
      if (document.visibilityState !== "hidden") controler();
      else if (doitVerrouillerInactivite(derniereActivite, maintenant())) effacerSession();
    };
    const visibilite = () => {
      if (document.visibilityState === "hidden") {
        masqueDepuis = maintenant();
        return;
      }
      if (doitVerrouillerRetour(masqueDepuis, maintenant())) {
        rappel.current(RAISON_ARRIERE_PLAN);
        return;
      }
      masqueDepuis = null;
      controler();
    };
    const minuterie = setInterval(controlerSiVisible, PERIODE_CONTROLE_MS);
    window.addEventListener("pointerdown", activite, true);
    window.addEventListener("keydown", activite, true);
    document.addEventListener("visibilitychange", visibilite);
    return () => {
      clearInterval(minuterie);
      window.removeEventListener("pointerdown", activite, true);
      window.removeEventListener("keydown", activite, true);
      document.removeEventListener("visibilitychange", visibilite);
    };
  }, [actif]);
}
