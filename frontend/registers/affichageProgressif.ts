// Long lists render their rows in slices as the user scrolls: every shown record stays
// reachable (no paging), but opening a module of thousands of records stays quick.
import { useEffect, useRef, useState } from "react";

export const TRANCHE_INITIALE = 40;
const TRANCHE_SUIVANTE = 300;

export function useRenduProgressif(total: number, cleRemiseAZero: unknown) {
  const [limite, setLimite] = useState(TRANCHE_INITIALE);
  const sentinelle = useRef<HTMLElement | null>(null);

  useEffect(() => setLimite(TRANCHE_INITIALE), [cleRemiseAZero]);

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
