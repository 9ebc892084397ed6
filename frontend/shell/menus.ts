/**
 * The entries of every menu (Modules drawer, Plus drawer, side bar, bottom bar), already filtered
 * by the permission flags: an entry the role does not allow is absent, never disabled.
 */
import type { ModuleDefinition } from "../config/index.ts";
import type { Permissions } from "../access/roles.ts";
import { ecranAutorise, type Ecran, type Navigation } from "./navigation.ts";

export type ActionMenu = Navigation | { type: "theme" } | { type: "verrouiller" } | { type: "plus" };

export interface EntreeMenu {
  cle: string;
  libelle: string;
  /** Short label of the tablet side bar. */
  libelleCourt?: string;
  icone: string;
  action: ActionMenu;
  destructif?: boolean;
  /** Followed by the update reminder dot. */
  rappel?: boolean;
}

export interface SectionMenu {
  titre: string;
  entrees: EntreeMenu[];
}

export interface ContexteMenus {
  modules: readonly ModuleDefinition[];
  permissions: Permissions;
  collaborateur: boolean;
  themeSombre: boolean;
  /** An update check is due: the entries of the updates screen carry the reminder dot. */
  rappelMiseAJour?: boolean;
}

const ICONES_ECRANS: Record<Ecran, string> = {
  accueil: "accueil",
  module: "dossier",
  parametres: "parametres",
  mises_a_jour: "rafraichir",
  equipe: "equipe",
  journal: "journal",
  formation: "formation",
  aide: "aide",
  apropos: "info",
};

function ecran(ecranCible: Ecran, libelle: string, libelleCourt?: string, reinitialiser = false): EntreeMenu {
  return {
    cle: ecranCible,
    libelle,
    libelleCourt,
    icone: ICONES_ECRANS[ecranCible],
    action: { type: "ecran", ecran: ecranCible, reinitialiser },
  };
}

function entreeModule(module: ModuleDefinition, court: boolean): EntreeMenu {
  return {
    cle: module.id,
    libelle: court ? module.nomCourt : module.nom,
    libelleCourt: module.nomCourt,
    icone: module.icone,
    action: { type: "module", moduleId: module.id },
  };
}

/** The administration entries, in the order given, minus the screens not built and those the role or the device does not allow. */
function outils(contexte: ContexteMenus, entrees: Array<[Ecran, string, string?]>): EntreeMenu[] {
  return entrees
    .filter(([cible]) => ecranAutorise(cible, contexte))
    .map(([cible, libelle, court]) => ({ ...ecran(cible, libelle, court), rappel: cible === "mises_a_jour" && contexte.rappelMiseAJour === true }));
}

function session(contexte: ContexteMenus, libelleVerrou: string): EntreeMenu[] {
  return [
    { cle: "theme", libelle: contexte.themeSombre ? "Mode clair" : "Mode sombre", icone: contexte.themeSombre ? "mode-clair" : "mode-sombre", action: { type: "theme" } },
    {
      cle: "verrouiller",
      libelle: contexte.collaborateur ? "Déconnexion Wi-Fi" : libelleVerrou,
      icone: "cadenas",
      action: { type: "verrouiller" },
      destructif: true,
    },
  ];
}

export function menuModules(contexte: ContexteMenus): SectionMenu[] {
  return [
    { titre: "Navigation", entrees: [ecran("accueil", "Tableau de bord", undefined, true)] },
    { titre: "Modules métier", entrees: contexte.modules.map((m) => entreeModule(m, false)) },
    {
      titre: "Compte, Outils & Administration",
      entrees: outils(contexte, [
        ["parametres", "Paramètres"],
        ["mises_a_jour", "Mises à jour & Nouveautés"],
        ["equipe", "Équipe & Wi-Fi"],
        ["journal", "Journal SHA-256"],
        ["formation", "Formation"],
        ["aide", "Aide interactive"],
        ["apropos", "À propos"],
      ]),
    },
    { titre: "Session & Affichage", entrees: session(contexte, "Verrouiller la session") },
  ];
}

export function menuPlus(contexte: ContexteMenus): SectionMenu[] {
  return [
    { titre: "Autres modules", entrees: contexte.modules.slice(3).map((m) => entreeModule(m, false)) },
    {
      titre: "Compte, Outils & Administration",
      entrees: [
        ecran("accueil", "Tableau de bord", undefined, true),
        ...outils(contexte, [
          ["parametres", "Paramètres"],
          ["mises_a_jour", "Mises à jour & Nouveautés"],
          ["equipe", "Équipe & Wi-Fi"],
          ["journal", "Audit SHA-256"],
          ["formation", "Formation"],
          ["aide", "Aide"],
          ["apropos", "À propos"],
        ]),
      ],
    },
    { titre: "Affichage & Session", entrees: session(contexte, "Verrouiller") },
  ];
}

export function menuLateral(contexte: ContexteMenus): EntreeMenu[] {
  return [
    ecran("accueil", "Accueil", undefined, true),
    ...contexte.modules.map((m) => entreeModule(m, false)),
    ...outils(contexte, [
      ["equipe", "Équipe"],
      ["journal", "Audit"],
      ["formation", "Formation"],
      ["aide", "Aide"],
      ["mises_a_jour", "Mises à jour", "MAJ"],
      ["apropos", "À propos"],
    ]),
  ];
}

export function menuInferieur(contexte: ContexteMenus): EntreeMenu[] {
  return [
    ...contexte.modules.slice(0, 3).map((m) => entreeModule(m, true)),
    { cle: "plus", libelle: "Plus", icone: "bouton-plus", action: { type: "plus" } },
  ];
}

/** Whether an entry points at what is shown now (drawn filled with the accent colour). */
export function entreeActive(entree: EntreeMenu, ecranCourant: Ecran, moduleCourant: string): boolean {
  const action = entree.action;
  if (action.type === "module") return ecranCourant === "module" && moduleCourant === action.moduleId;
  if (action.type === "ecran") return ecranCourant === action.ecran;
  return false;
}
