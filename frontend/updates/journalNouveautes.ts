/** The built-in changelog, newest version first; readable without any network. */

export const CATEGORIES_CHANGEMENT = ["Nouveautés", "Améliorations", "Corrections"] as const;
export type CategorieChangement = (typeof CATEGORIES_CHANGEMENT)[number];

export interface Changement {
  categorie: CategorieChangement;
  texte: string;
}

export interface VersionPubliee {
  version: string;
  date: string;
  resume: string;
  changements: Changement[];
}

export const PHRASE_GARANTIE =
  "Installer une nouvelle version conserve toutes vos fiches, vos comptes, vos documents et vos réglages : rien n'est effacé.";

export const JOURNAL_NOUVEAUTES: readonly VersionPubliee[] = [
  {
    version: "2.1.0",
    date: "01/12/2026",
    resume: "Première version du registre confidentiel du bureau d'aide juridique, entièrement utilisable hors ligne.",
    changements: [
      {
        categorie: "Nouveautés",
        texte: "Registres des permanences d'écoute, des médiations communautaires, des orientations, des campagnes d'accès au droit et des fonds d'aide juridique.",
      },
      { categorie: "Nouveautés", texte: "Sauvegarde chiffrée AES-256-GCM et journal d'audit chaîné par empreintes SHA-256." },
      { categorie: "Nouveautés", texte: "Travail en équipe sur le réseau local du bureau, sans connexion Internet." },
      { categorie: "Améliorations", texte: "Documents A4 en PDF : fiches, états de liste, formulaires vierges et rapport de synthèse." },
      { categorie: "Corrections", texte: "Les mises à jour ne sont proposées qu'après contrôle de leur signature numérique et de leur empreinte." },
    ],
  },
];

export type FiltreChangements = "Tout" | CategorieChangement;

export const FILTRES_CHANGEMENTS: readonly FiltreChangements[] = ["Tout", ...CATEGORIES_CHANGEMENT];

/** Test identifier of a filter tab: "filtre-maj-" and the label in lower case without accents. */
export function identifiantFiltre(filtre: FiltreChangements): string {
  return `filtre-maj-${filtre.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase()}`;
}

/** The versions to show under a filter, each with its changes of that category; versions left empty are dropped. */
export function versionsFiltrees(versions: readonly VersionPubliee[], filtre: FiltreChangements): VersionPubliee[] {
  return versions
    .map((v) => ({ ...v, changements: filtre === "Tout" ? v.changements : v.changements.filter((c) => c.categorie === filtre) }))
    .filter((v) => v.changements.length > 0);
}
