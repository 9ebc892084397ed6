// The module's records in the current mode. On the device's own database they are read when the
// screen opens, after every change and when the shell says colleagues' changes were applied; a
// failed read is said in the banner and records already shown stay on screen. On a collaborator's
// device they follow the published registers, which arrive as a new object on every change.
import { useCallback, useEffect, useMemo, useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { texteErreur } from "../native/index.ts";
import { preparerRecherche } from "./listeAffichee.ts";
import { chargerFiches } from "./operations.ts";
import { fichesDistantes, type RegistresDistants } from "./operationsDistantes.ts";

export type EtatLecture = "chargement" | "pret" | "echec";

export interface SourceFiches {
  module: ModuleDefinition;
  formation: boolean;
  signaler: (message: string) => void;
  /** The collaborator's registers; the device's own database when absent. */
  registres?: RegistresDistants;
  /** A change of it reloads the records from the database. */
  revision?: number;
}

export function useFichesModule({ module, formation, signaler, registres, revision }: SourceFiches) {
  const distant = registres !== undefined;
  const [locales, setLocales] = useState<FicheModule[]>([]);
  const [lecture, setLecture] = useState<EtatLecture>(distant ? "pret" : "chargement");
  const publiees = useMemo(() => (registres ? fichesDistantes(registres, module) : null), [registres, module]);
  const fiches = publiees ?? locales;

  /** Reads the records again; never rejects (a failure is reported instead). */
  const recharger = useCallback(async (): Promise<void> => {
    if (distant) return;
    try {
      setLocales(await chargerFiches(module, formation));
      setLecture("pret");
    } catch (cause) {
      setLecture((etat) => (etat === "pret" ? etat : "echec"));
      signaler(`Lecture des fiches impossible : ${texteErreur(cause)}`);
    }
  }, [distant, module, formation, signaler]);

  useEffect(() => {
    void recharger();
  }, [recharger, revision]);

  // Prepare the search texts after the list has been painted, so the first keystroke is quick.
  useEffect(() => {
    const minuteur = setTimeout(() => preparerRecherche(fiches), 300);
    return () => clearTimeout(minuteur);
  }, [fiches]);

  const reessayer = useCallback(() => {
    if (distant) return;
    setLecture("chargement");
    void recharger();
  }, [distant, recharger]);

  return { fiches, lecture, recharger, reessayer };
}
