// The shown list of a module screen: search, status filter and sort, remembered per module
// with the scroll position, so that coming back to the module or to its list restores it.
import { useEffect, useMemo, useRef, useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import type { SensTri } from "../config/index.ts";
import { FILTRE_TOUS, filtrerFiches, triApresClic, trierFiches } from "./listeAffichee.ts";
import { ecrireMemoireVue, lireMemoireVue } from "./memoireVues.ts";

/** Rows are at least this high: enough of them are rendered to reach a saved scroll position. */
const HAUTEUR_MINIMALE_LIGNE = 36;

function defilerVers(y: number): void {
  try {
    window.scrollTo?.(0, y);
  } catch {
    // jsdom and some embedders do not scroll.
  }
}

/** `listeVisible`: the list is on screen with its records (not the form, the sheet or a loading text). */
export function useListeAffichee(module: ModuleDefinition, fiches: readonly FicheModule[], listeVisible: boolean) {
  const [memoire] = useState(() => lireMemoireVue(module.id));
  const [recherche, setRecherche] = useState(memoire?.recherche ?? "");
  const [filtreStatut, setFiltreStatut] = useState(memoire?.filtreStatut ?? FILTRE_TOUS);
  const [tri, setTri] = useState<{ colonneTri: string | null; sensTri: SensTri }>(() =>
    memoire ? { colonneTri: memoire.colonneTri, sensTri: memoire.sensTri } : { colonneTri: module.triDefaut.colonne, sensTri: module.triDefaut.sens },
  );
  const defilement = useRef(memoire?.defilement ?? 0);
  const aRestaurer = useRef(true);

  // Sorted once per sort change; each keystroke only filters the sorted list.
  const triees = useMemo(() => trierFiches(fiches, module.champs, tri.colonneTri, tri.sensTri), [fiches, module, tri]);
  const affichees = useMemo(() => filtrerFiches(triees, module.champs, recherche, filtreStatut), [triees, module, recherche, filtreStatut]);

  useEffect(() => {
    ecrireMemoireVue(module.id, { recherche, filtreStatut, ...tri, defilement: defilement.current });
  }, [module.id, recherche, filtreStatut, tri]);

  useEffect(() => {
    if (!listeVisible || !aRestaurer.current) return;
    aRestaurer.current = false;
    defilerVers(defilement.current);
  }, [listeVisible]);

  /** The form or the sheet replaces the list: remember where the list was, to come back there. */
  function quitterListe() {
    defilement.current = window.scrollY || 0;
    ecrireMemoireVue(module.id, { recherche, filtreStatut, ...tri, defilement: defilement.current });
    aRestaurer.current = true;
  }

  return {
    affichees,
    recherche,
    filtreStatut,
    colonneTri: tri.colonneTri,
    sensTri: tri.sensTri,
    lignesMinimales: defilement.current > 0 ? Math.ceil(defilement.current / HAUTEUR_MINIMALE_LIGNE) + 20 : 0,
    setRecherche,
    setFiltreStatut,
    trierPar: (cle: string) => setTri((t) => triApresClic(t, cle)),
    effacerFiltres: () => {
      setRecherche("");
      setFiltreStatut(FILTRE_TOUS);
    },
    quitterListe,
  };
}
