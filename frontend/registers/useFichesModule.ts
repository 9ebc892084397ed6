// The module's records in the current mode: read when the screen opens and after every change.
// A failed read is said in the banner; records already shown stay on screen.
import { useCallback, useEffect, useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { texteErreur } from "../native/index.ts";
import { preparerRecherche } from "./listeAffichee.ts";
import { chargerFiches } from "./operations.ts";

export type EtatLecture = "chargement" | "pret" | "echec";

export function useFichesModule(module: ModuleDefinition, formation: boolean, signaler: (message: string) => void) {
  const [fiches, setFiches] = useState<FicheModule[]>([]);
  const [lecture, setLecture] = useState<EtatLecture>("chargement");

  /** Reads the records again; never rejects (a failure is reported instead). */
  const recharger = useCallback(async (): Promise<void> => {
    try {
      const liste = await chargerFiches(module, formation);
      setFiches(liste);
      setLecture("pret");
      // Prepare the search texts after the list has been painted, so the first keystroke is quick.
      setTimeout(() => preparerRecherche(liste), 300);
    } catch (cause) {
      setLecture((etat) => (etat === "pret" ? etat : "echec"));
      signaler(`Lecture des fiches impossible : ${texteErreur(cause)}`);
    }
  }, [module, formation, signaler]);

  useEffect(() => {
    void recharger();
  }, [recharger]);

  const reessayer = useCallback(() => {
    setLecture("chargement");
    void recharger();
  }, [recharger]);

  return { fiches, lecture, recharger, reessayer };
}
