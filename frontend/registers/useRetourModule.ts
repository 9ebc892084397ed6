// The shell's back event for modules ("okavix-back-module"): the screen closes its first open
// item and cancels the event; with nothing open the shell navigates back.
import { useEffect, useRef } from "react";

/** `fermerPremierOuvert` closes the first open item and answers whether there was one. */
export function useRetourModule(fermerPremierOuvert: () => boolean): void {
  // The listener stays the same; it always calls the latest render's function.
  const courant = useRef(fermerPremierOuvert);
  courant.current = fermerPremierOuvert;
  useEffect(() => {
    const surRetour = (e: Event) => {
      if (courant.current()) e.preventDefault();
    };
    window.addEventListener("okavix-back-module", surRetour);
    return () => window.removeEventListener("okavix-back-module", surRetour);
  }, []);
}
