// Alignment mode of a module's list: the target cell or column header, the scope of the next
// choice, and the module's alignment settings, stored at once on every change.
import { useRef, useState } from "react";
import type { SignalerMemorisation } from "../commun/useEchecMemorisation.ts";
import type { ChampDefinition } from "../config/index.ts";
import {
  ID_ENTETE,
  alignementEffectif,
  avecCellule,
  avecColonne,
  avecDensite,
  lireReglagesAlignement,
  modifierReglagesAlignement,
  nombrePersonnalisations,
  reinitialiserReglagesAlignement,
  type AlignementCellule,
  type AlignementEffectif,
  type ReglagesAlignement,
  type ReglagesModifies,
} from "../documents/index.ts";

export type PorteeAlignement = "cellule" | "colonne";

export interface CibleAlignement {
  /** A record id, or the header row's id. */
  idLigne: string;
  cle: string;
  libelle: string;
  /** 1 for the first shown row; 0 for the header. */
  numeroLigne: number;
}

/** What the toolbar says it acts on. */
export function libelleCible(cible: CibleAlignement | null): string {
  if (!cible) return "Cliquez sur une cellule du tableau";
  return cible.idLigne === ID_ENTETE ? `En-tête · ${cible.libelle}` : `Ligne ${cible.numeroLigne} · ${cible.libelle}`;
}

/** Merges a choice into the settings: the target column, the target cell, or (padding without a target) the module density. */
export function appliquerChoix(
  reglages: ReglagesAlignement,
  cible: CibleAlignement | null,
  portee: PorteeAlignement,
  choix: AlignementCellule,
): ReglagesAlignement {
  if (!cible) return choix.pad ? avecDensite(reglages, choix.pad) : reglages;
  if (portee === "colonne") return avecColonne(reglages, cible.cle, choix);
  return avecCellule(reglages, cible.idLigne, cible.cle, choix);
}

/**
 * `signaler` shows the screen's message; `memorisation` tells once that the settings could
 * not be stored (they stay in force until the module is shown again).
 */
export function useAlignementModule(moduleId: string, signaler: (message: string) => void, memorisation: SignalerMemorisation) {
  const [reglages, setReglages] = useState<ReglagesAlignement>(() => lireReglagesAlignement(moduleId));
  // The settings in force, also between two changes made before the next render.
  const enVigueur = useRef(reglages);
  const [actif, setActif] = useState(false);
  const [cible, setCible] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<PorteeAlignement>("cellule");

  function appliquer({ reglages: nouveaux, enregistre }: ReglagesModifies) {
    enVigueur.current = nouveaux;
    setReglages(nouveaux);
    memorisation(enregistre, signaler);
  }

  /** Built on the settings in force and stored at once. */
  function modifier(changement: (r: ReglagesAlignement) => ReglagesAlignement) {
    appliquer(modifierReglagesAlignement(moduleId, enVigueur.current, changement));
  }

  function cibler(suivante: CibleAlignement, nouvellePortee: PorteeAlignement) {
    setCible(suivante);
    setPortee(nouvellePortee);
    setActif(true);
  }

  return {
    reglages,
    actif,
    cible,
    portee,
    nombre: nombrePersonnalisations(reglages),
    /** On with no target and a non-empty list: the first cell of the first row. */
    basculer(premiere: CibleAlignement | null) {
      if (actif) return setActif(false);
      if (!cible && premiere) {
        setCible(premiere);
        setPortee("cellule");
      }
      setActif(true);
    },
    ciblerEntete(champ: Pick<ChampDefinition, "cle" | "libelle">) {
      cibler({ idLigne: ID_ENTETE, cle: champ.cle, libelle: champ.libelle, numeroLigne: 0 }, "colonne");
    },
    ciblerCellule(idLigne: string, champ: Pick<ChampDefinition, "cle" | "libelle">, numeroLigne: number) {
      cibler({ idLigne, cle: champ.cle, libelle: champ.libelle, numeroLigne }, "cellule");
    },
    setPortee,
    choisir(choix: AlignementCellule) {
      modifier((r) => appliquerChoix(r, cible, portee, choix));
    },
    reinitialiser() {
      appliquer(reinitialiserReglagesAlignement(moduleId));
    },
    /** The effective alignment of the target, for marking the active choices. */
    effectifCible(champ: { cle: string; type: string } | undefined): AlignementEffectif | null {
      return cible && champ ? alignementEffectif(reglages, cible.idLigne, champ) : null;
    },
    fermer: () => setActif(false),
  };
}

export type AlignementModule = ReturnType<typeof useAlignementModule>;
