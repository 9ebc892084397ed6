// Selection of list rows and deletion of records, singly or as a group, after confirmation.
// A failed deletion is said in the banner and leaves records and selection as they were.
import { useRef, useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { texteErreur } from "../native/index.ts";
import type { MagasinFiches } from "./magasin.ts";
import { MESSAGES_ROLE } from "./proprietesEcran.ts";

export interface DemandeSuppression {
  ids: string[];
  /** What the confirmation names: "2 élément(s) sélectionné(s)", "cette fiche (…)" or a reference. */
  libelle: string;
}

export interface OptionsSuppression {
  module: ModuleDefinition;
  magasin: MagasinFiches;
  peutSupprimer: boolean;
  signaler: (message: string) => void;
  /** After the records are deleted, before the banner says so. */
  onSupprimees: (ids: readonly string[]) => Promise<void>;
}

export function useSelectionSuppression(o: OptionsSuppression) {
  const [selection, setSelection] = useState<ReadonlySet<string>>(() => new Set());
  const [demande, setDemande] = useState<DemandeSuppression | null>(null);
  const enCours = useRef(false);

  function basculer(id: string) {
    setSelection((s) => {
      const suivante = new Set(s);
      if (suivante.has(id)) suivante.delete(id);
      else suivante.add(id);
      return suivante;
    });
  }

  /** Selects every shown record, or none when they all are already. */
  function toutBasculer(affichees: readonly FicheModule[]) {
    const toutes = affichees.length > 0 && affichees.every((f) => selection.has(f.id));
    setSelection(toutes ? new Set() : new Set(affichees.map((f) => f.id)));
  }

  /** Asks for confirmation; answers whether the question is shown. */
  function demander(ids: string[], libelle: string): boolean {
    if (!o.peutSupprimer) {
      o.signaler(MESSAGES_ROLE.suppression);
      return false;
    }
    setDemande({ ids, libelle });
    return true;
  }

  async function confirmer(): Promise<void> {
    const d = demande;
    if (!d || enCours.current) return;
    setDemande(null);
    if (!o.peutSupprimer) return o.signaler(MESSAGES_ROLE.suppression);
    enCours.current = true;
    try {
      const { supprimees, refus } = await o.magasin.supprimer(d.ids);
      setSelection((s) => new Set([...s].filter((id) => !supprimees.includes(id))));
      await o.onSupprimees(supprimees);
      // A group stopped by a refusal says why; the ids deleted before it stay deleted.
      o.signaler(refus ?? `${supprimees.length} élément(s) supprimé(s) définitivement.`);
    } catch (cause) {
      o.signaler(`Suppression impossible : ${texteErreur(cause)}`);
    } finally {
      enCours.current = false;
    }
  }

  return {
    selection,
    demande,
    basculer,
    toutBasculer,
    demander,
    confirmer,
    annuler: () => setDemande(null),
  };
}
