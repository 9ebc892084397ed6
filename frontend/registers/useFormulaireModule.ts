// The record form of a module screen: opening it on a new or an existing record, field changes
// with the new record's draft, the save (one at a time), and leaving it with the unsaved-changes
// question.
import { useRef, useState } from "react";
import { aujourdhui, type ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { effacerBrouillon, ecrireBrouillon, lireBrouillon } from "./brouillons.ts";
import { ficheAEnregistrer, validerValeurs, valeursFicheExistante, valeursNouvelleFiche, valeursRecalculees } from "./formulaire.ts";
import { MESSAGE_NON_APPLIQUE, type MagasinFiches } from "./magasin.ts";
import { MESSAGES_ROLE } from "./proprietesEcran.ts";
import type { ValeursFormulaire } from "./types.ts";

export interface EtatFormulaire {
  valeurs: ValeursFormulaire;
  /** The edited record's id; null for a new record. */
  idEdite: string | null;
  versionBase: number;
  erreurs: Record<string, string>;
  /** Changed since it was opened. */
  sale: boolean;
  /** The unsaved-changes question is shown. */
  dialogue: boolean;
}

export interface OptionsFormulaire {
  module: ModuleDefinition;
  formation: boolean;
  peutEcrire: boolean;
  signaler: (message: string) => void;
  /** The form replaces the list or the sheet. */
  onOuverture: () => void;
  /** The form is left for the list. */
  onFermeture: () => void;
  /** After a successful save, with the stored record. */
  onEnregistree: (fiche: FicheModule) => Promise<void>;
  /** After a save refused for a conflict: the stored record is another one than the list shows. */
  onConflit?: () => Promise<void>;
  /** Where the record is saved. */
  magasin: MagasinFiches;
}

export function useFormulaireModule(o: OptionsFormulaire) {
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const [enregistrement, setEnregistrement] = useState(false);
  // A second press while a save runs must not save the record again.
  const enCours = useRef(false);

  const fermerDialogue = () => setFormulaire((f) => f && { ...f, dialogue: false });

  function ouvrir(etat: Omit<EtatFormulaire, "erreurs" | "sale" | "dialogue">) {
    setFormulaire({ ...etat, erreurs: {}, sale: false, dialogue: false });
    o.onOuverture();
  }

  function ouvrirNouveau() {
    if (!o.peutEcrire) return o.signaler(MESSAGES_ROLE.creation);
    const valeurs = valeursNouvelleFiche(o.module, lireBrouillon(o.module.id, o.formation), aujourdhui());
    ouvrir({ valeurs, idEdite: null, versionBase: 1 });
  }

  function ouvrirEdition(fiche: FicheModule) {
    if (!o.peutEcrire) return o.signaler(MESSAGES_ROLE.modification);
    const version = Number(fiche.version_enregistrement);
    ouvrir({
      valeurs: valeursFicheExistante(o.module, fiche),
      idEdite: fiche.id,
      versionBase: Number.isFinite(version) && version > 0 ? version : 1,
    });
  }

  function changerChamp(cle: string, valeur: unknown) {
    setFormulaire((f) => {
      if (!f) return f;
      const valeurs = { ...f.valeurs, [cle]: valeur };
      if (!f.idEdite) ecrireBrouillon(o.module.id, o.formation, valeurs);
      // A message from the last save no longer describes a field the user has changed.
      const erreurs = cle in f.erreurs ? Object.fromEntries(Object.entries(f.erreurs).filter(([k]) => k !== cle)) : f.erreurs;
      return { ...f, valeurs, erreurs, sale: true };
    });
  }

  function fermer() {
    setFormulaire(null);
    o.onFermeture();
  }

  /** Validates and saves; answers whether the record was stored. */
  async function enregistrer(): Promise<boolean> {
    const f = formulaire;
    if (!f || enCours.current) return false;
    if (!o.peutEcrire) {
      o.signaler(MESSAGES_ROLE.enregistrement);
      fermerDialogue();
      return false;
    }
    const valeurs = valeursRecalculees(o.module, f.valeurs);
    const erreurs = validerValeurs(o.module, valeurs);
    if (Object.keys(erreurs).length > 0) {
      setFormulaire((g) => g && { ...g, erreurs, dialogue: false });
      o.signaler(MESSAGE_NON_APPLIQUE);
      return false;
    }
    enCours.current = true;
    setEnregistrement(true);
    try {
      const fiche = ficheAEnregistrer(o.module, valeurs, f.idEdite);
      const issue = await o.magasin.enregistrer(fiche, f.idEdite ? f.versionBase : null).catch(() => null);
      if (issue?.etat === "conflit") {
        // The record changed elsewhere since the form opened: it is settled in the conflict window.
        o.signaler(issue.message);
        fermer();
        await o.onConflit?.();
        return false;
      }
      if (issue?.etat !== "enregistree") {
        o.signaler(issue?.message || MESSAGE_NON_APPLIQUE);
        setFormulaire((g) => g && { ...g, erreurs: {}, dialogue: false });
        return false;
      }
      const enregistree = issue.fiche;
      if (!f.idEdite) effacerBrouillon(o.module.id, o.formation);
      o.signaler(issue.message || (f.idEdite ? "Modifications enregistrées." : "Enregistrement créé avec succès."));
      fermer();
      await o.onEnregistree(enregistree);
      return true;
    } finally {
      enCours.current = false;
      setEnregistrement(false);
    }
  }

  /** Leaving the form asks first while it has unsaved changes. */
  function quitter() {
    if (formulaire?.sale) setFormulaire({ ...formulaire, dialogue: true });
    else fermer();
  }

  return {
    formulaire,
    enregistrement,
    ouvrirNouveau,
    ouvrirEdition,
    changerChamp,
    enregistrer,
    quitter,
    continuerSaisie: fermerDialogue,
    abandonner: fermer,
  };
}
