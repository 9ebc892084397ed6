/**
 * A screen's preferences (orientation, alignment) stay in force in memory when local storage
 * refuses to keep them. The user is told once per screen: every later change would say the same.
 */
import { useCallback, useRef } from "react";

export const MESSAGE_REGLAGE_NON_MEMORISE =
  "Réglage appliqué mais non mémorisé : le stockage local de l'application refuse l'enregistrement.";

/** Reports the first refused write through `signaler`; stored writes and later refusals say nothing. */
export type SignalerMemorisation = (enregistre: boolean, signaler: (message: string) => void) => void;

export function useEchecMemorisation(): SignalerMemorisation {
  const dejaSignale = useRef(false);
  return useCallback((enregistre, signaler) => {
    if (enregistre || dejaSignale.current) return;
    dejaSignale.current = true;
    signaler(MESSAGE_REGLAGE_NON_MEMORISE);
  }, []);
}
