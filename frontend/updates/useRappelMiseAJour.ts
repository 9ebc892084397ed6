/**
 * The reminder flag the shell shows as a dot: evaluated at start and every minute while `actif`
 * (the owner device); a finished check clears it until the next evaluation.
 */
import { useCallback, useEffect, useState } from "react";
import { rappelDu } from "./rappel.ts";

const INTERVALLE_MS = 60_000;

/** Read at each evaluation, so a clock moved under the page (tests) is seen at the next minute. */
const horloge = () => Date.now();

export function useRappelMiseAJour(actif: boolean, maintenant: () => number = horloge): { rappel: boolean; acquitter(): void } {
  const [rappel, setRappel] = useState(() => actif && rappelDu(maintenant()));
  useEffect(() => {
    if (!actif) {
      setRappel(false);
      return;
    }
    setRappel(rappelDu(maintenant()));
    const minuterie = setInterval(() => setRappel(rappelDu(maintenant())), INTERVALLE_MS);
    return () => clearInterval(minuterie);
  }, [actif, maintenant]);
  const acquitter = useCallback(() => setRappel(false), []);
  return { rappel, acquitter };
}
