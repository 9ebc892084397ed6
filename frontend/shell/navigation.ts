/**
 * The navigation model and the pure rules of moving between screens: the 40-entry stack, the
 * permission refusals and the unsaved-changes hold. Side effects (events, scrolling, counts)
 * are left to the components.
 */
import type { Permissions } from "../access/roles.ts";

export type Ecran = "accueil" | "module" | "parametres" | "mises_a_jour" | "equipe" | "journal" | "formation" | "aide" | "apropos";

/**
 * The screens built in this version. Menus, navigation and the dashboard offer only these; a
 * screen not listed is absent everywhere, so adding one is one more line here.
 */
export const ECRANS_CONSTRUITS: ReadonlySet<Ecran> = new Set<Ecran>(["accueil", "module", "parametres", "mises_a_jour", "journal", "equipe", "formation", "aide", "apropos"]);

export function ecranConstruit(ecran: Ecran): boolean {
  return ECRANS_CONSTRUITS.has(ecran);
}

export interface ModeleEcran {
  titreDefaut: string;
  afficherBarreContextuelle: boolean;
  afficherBarreInferieure: boolean;
  afficherBoutonAccueil: boolean;
  protectionSaisie: boolean;
}

function modele(titreDefaut: string, contexte: boolean, inferieure: boolean, accueil: boolean, protection = false): ModeleEcran {
  return {
    titreDefaut,
    afficherBarreContextuelle: contexte,
    afficherBarreInferieure: inferieure,
    afficherBoutonAccueil: accueil,
    protectionSaisie: protection,
  };
}

export const MODELE_NAVIGATION: Readonly<Record<Ecran, ModeleEcran>> = {
  accueil: modele("Tableau de bord", false, true, false),
  module: modele("Module métier", false, true, true, true),
  parametres: modele("Paramètres", true, false, true),
  mises_a_jour: modele("Mises à jour & Nouveautés", true, false, true),
  equipe: modele("Équipe & Wi-Fi local", true, false, true),
  journal: modele("Journal d'audit SHA-256", true, false, true),
  formation: modele("Formation hors ligne", true, false, true),
  aide: modele("Aide interactive", true, false, true),
  apropos: modele("À propos", true, false, true),
};

/**
 * Screens that draw their own level-one heading: there the context bar's title is not a second
 * main heading (one per screen for screen readers).
 */
export const ECRANS_AVEC_TITRE_PRINCIPAL: ReadonlySet<Ecran> = new Set<Ecran>(["journal", "formation", "mises_a_jour", "aide", "apropos"]);

export interface Destination {
  ecran: Ecran;
  moduleId?: string;
  sousRubrique?: string;
}

export const TAILLE_MAX_PILE = 40;

export function memeDestination(a: Destination, b: Destination): boolean {
  return a.ecran === b.ecran && (a.moduleId ?? "") === (b.moduleId ?? "") && (a.sousRubrique ?? "") === (b.sousRubrique ?? "");
}

/** A navigation asked for by a menu: a screen, or a module. */
export type Navigation =
  | { type: "ecran"; ecran: Ecran; reinitialiser?: boolean; sousRubrique?: string }
  | { type: "module"; moduleId: string };

export interface EtatNavigation {
  ecran: Ecran;
  moduleId: string;
  sousRubrique?: string;
  pile: Destination[];
  sousVue: string;
  formulaireModifie: boolean;
  navigationEnAttente: Navigation | null;
  tiroirModules: boolean;
  tiroirPlus: boolean;
  /** Counts the moves actually made, so effects (scroll, counts) run once per move. */
  deplacements: number;
}

export interface ContexteNavigation {
  permissions: Permissions;
  collaborateur: boolean;
}

export function etatInitial(premierModuleId: string): EtatNavigation {
  return {
    ecran: "accueil",
    moduleId: premierModuleId,
    pile: [],
    sousVue: "liste",
    formulaireModifie: false,
    navigationEnAttente: null,
    tiroirModules: false,
    tiroirPlus: false,
    deplacements: 0,
  };
}

/** Whether the screen is built and the role (and the device) may open it. */
export function ecranAutorise(ecran: Ecran, contexte: ContexteNavigation): boolean {
  if (!ecranConstruit(ecran)) return false;
  switch (ecran) {
    case "equipe":
      return contexte.permissions.peutGererEquipe && !contexte.collaborateur;
    case "journal":
      return contexte.permissions.peutVoirAudit && !contexte.collaborateur;
    case "parametres":
      return contexte.permissions.peutGererParametres && !contexte.collaborateur;
    case "mises_a_jour":
      return !contexte.collaborateur;
    default:
      return true;
  }
}

function destinationCourante(etat: EtatNavigation): Destination {
  return etat.ecran === "module"
    ? { ecran: "module", moduleId: etat.moduleId, sousRubrique: etat.sousRubrique }
    : { ecran: etat.ecran, sousRubrique: etat.sousRubrique };
}

function empiler(pile: Destination[], courante: Destination, cible: Destination): Destination[] {
  if (memeDestination(courante, cible)) return pile;
  const suivante = [...pile, courante];
  return suivante.length > TAILLE_MAX_PILE ? suivante.slice(suivante.length - TAILLE_MAX_PILE) : suivante;
}

function arriver(etat: EtatNavigation, destination: Destination, pile: Destination[]): EtatNavigation {
  return {
    ...etat,
    ecran: destination.ecran,
    moduleId: destination.moduleId ?? etat.moduleId,
    sousRubrique: destination.sousRubrique,
    pile,
    sousVue: "liste",
    formulaireModifie: false,
    navigationEnAttente: null,
    tiroirModules: false,
    tiroirPlus: false,
    deplacements: etat.deplacements + 1,
  };
}

/** Runs a navigation without the guard (the guard decided already). */
function executer(etat: EtatNavigation, navigation: Navigation): EtatNavigation {
  const courante = destinationCourante(etat);
  if (navigation.type === "module") {
    const cible: Destination = { ecran: "module", moduleId: navigation.moduleId };
    return arriver(etat, cible, empiler(etat.pile, courante, cible));
  }
  const cible: Destination = { ecran: navigation.ecran, sousRubrique: navigation.sousRubrique };
  const pile = navigation.reinitialiser || navigation.ecran === "accueil" ? [] : empiler(etat.pile, courante, cible);
  return arriver(etat, cible, pile);
}

/** `naviguerVers` / `ouvrirModule`: refuses silently, holds behind the guard, or moves. */
export function naviguer(etat: EtatNavigation, navigation: Navigation, contexte: ContexteNavigation): EtatNavigation {
  if (navigation.type === "ecran" && !ecranAutorise(navigation.ecran, contexte)) return etat;
  if (etat.ecran === "module" && etat.formulaireModifie) {
    return { ...etat, navigationEnAttente: navigation, tiroirModules: false, tiroirPlus: false };
  }
  return executer(etat, navigation);
}

/** "Quitter sans enregistrer": drop the hold, clear the dirty flag, then move. */
export function quitterSansEnregistrer(etat: EtatNavigation, contexte: ContexteNavigation): EtatNavigation {
  const navigation = etat.navigationEnAttente;
  if (!navigation) return etat;
  const libere = { ...etat, navigationEnAttente: null, formulaireModifie: false };
  return naviguer(libere, navigation, contexte);
}

/** "Continuer la saisie" (and the back action while the modal is shown). */
export function continuerSaisie(etat: EtatNavigation): EtatNavigation {
  return { ...etat, navigationEnAttente: null };
}

/** Last step of the back action: pop the stack, or fall back toward the dashboard. */
export function depiler(etat: EtatNavigation): EtatNavigation {
  if (etat.pile.length > 0) {
    const precedente = etat.pile[etat.pile.length - 1];
    return arriver(etat, precedente, etat.pile.slice(0, -1));
  }
  if (etat.sousRubrique) return arriver(etat, { ecran: etat.ecran, moduleId: etat.moduleId }, []);
  if (etat.ecran !== "accueil") return arriver(etat, { ecran: "accueil" }, []);
  return etat;
}

export function basculerTiroirModules(etat: EtatNavigation): EtatNavigation {
  return { ...etat, tiroirModules: !etat.tiroirModules, tiroirPlus: false };
}

export function basculerTiroirPlus(etat: EtatNavigation): EtatNavigation {
  return { ...etat, tiroirPlus: !etat.tiroirPlus, tiroirModules: false };
}

export function fermerTiroirs(etat: EtatNavigation): EtatNavigation {
  return etat.tiroirModules || etat.tiroirPlus ? { ...etat, tiroirModules: false, tiroirPlus: false } : etat;
}
