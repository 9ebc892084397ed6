// Long lists render their rows in slices as the user scrolls: every shown record stays
// reachable (no paging), but opening a module of thousands of records stays quick.
import { useEffect, useRef, useState } from "react";

export const TRANCHE_INITIALE = 40;
const TRANCHE_SUIVANTE = 300;

/**
 * `minimum` rows are rendered at once: returning to a list scrolled far down needs the rows
 * above the saved position to exist before the scroll is restored.
 */
export function useRenduProgressif(total: number, cleRemiseAZero: unknown, minimum = 0) {
  const premiere = Math.max(TRANCHE_INITIALE, minimum);
  const [limite, setLimite] = useState(premiere);
  const sentinelle = useRef<HTMLElement | null>(null);

  useEffect(() => setLimite(premiere), [cleRemiseAZero, premiere]);

  useEffect(() => {
    const element = sentinelle.current;
    if (!element || limite >= total) return;
    if (typeof IntersectionObserver === "undefined") {
      setLimite(total);
      return;
    }
    const observateur = new IntersectionObserver(
      (entrees) => {
        if (entrees.some((e) => e.isIntersecting)) setLimite((l) => l + TRANCHE_SUIVANTE);
      },
      { rootMargin: "800px" },
    );
    observateur.observe(element);
    return () => observateur.disconnect();
  }, [limite, total]);

  return { limite: Math.min(limite, total), sentinelle, toutAfficher: () => setLimite(total) };
}

export function useLargeurFenetre(): number {
  const [largeur, setLargeur] = useState(() => (typeof window === "undefined" ? 1024 : window.innerWidth));
  useEffect(() => {
    const maj = () => setLargeur(window.innerWidth);
    window.addEventListener("resize", maj);
    return () => window.removeEventListener("resize", maj);
  }, []);
  return largeur;
}
