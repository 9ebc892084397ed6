// The A4 guide: fixed sections on offline work, updates and backups, then one section per module
// of the catalogue, so the guide follows the catalogue by itself.
import { APPLICATION, aujourdhui, type ModuleDefinition } from "../config/index.ts";
import type { OptionsDocument, Orientation, SectionDocument, StructureDocument } from "../documents/index.ts";

/** The first document of the module, or the fallback when it has none. */
export function nomDocumentAssocie(module: ModuleDefinition, sansDocument: string): string {
  return module.documents[0]?.nom ?? sansDocument;
}

function sectionsFixes(nomApplication: string): SectionDocument[] {
  return [
    {
      titre: "1. Travail 100 % hors ligne et données sur votre appareil",
      encadre: "simple",
      paragraphes: [
        `Toutes vos données dans ${nomApplication} sont enregistrées directement sur votre téléphone ou votre ordinateur.`,
        "Aucune connexion Internet n'est demandée pour saisir vos fiches, rechercher, filtrer, calculer, imprimer ou enregistrer vos documents PDF et CSV.",
      ],
    },
    {
      titre: "2. Mises à jour ponctuelles, sans perte de données",
      encadre: "simple",
      paragraphes: [
        "Aucune mise à jour ne se lance toute seule en arrière-plan. Ouvrez « Mises à jour & Nouveautés » quand vous le souhaitez pour lire le journal des améliorations en français clair ou vérifier si une nouvelle version certifiée est disponible.",
        "Avant chaque installation, une copie de sécurité locale de toutes vos fiches est faite automatiquement : vos enregistrements sont conservés d'une version à l'autre.",
      ],
    },
    {
      titre: "3. Sauvegardes chiffrées et verrouillage par code PIN",
      encadre: "simple",
      paragraphes: [
        "Dans Paramètres, exportez régulièrement une sauvegarde chiffrée protégée par votre phrase secrète. Verrouillez votre session en un geste avec le bouton cadenas en haut à droite.",
      ],
    },
  ];
}

function sectionModule(module: ModuleDefinition): SectionDocument {
  const champs = module.champs.slice(0, 6).map((c) => c.libelle);
  return {
    titre: `Module : ${module.nom} (${module.objetCentral})`,
    paragraphes: [`Document officiel associé : ${nomDocumentAssocie(module, "Pièce A4")}.`, `Champs principaux : ${champs.join(", ")}.`],
    points: [
      "Appuyez sur « + » pour créer un nouvel enregistrement.",
      "Ouvrez une ligne pour consulter la fiche complète, partager sur WhatsApp, afficher « Aperçu & PDF A4 » ou « Imprimer ».",
      "Utilisez « Fiche vierge » en tête de liste pour imprimer un relevé papier de terrain.",
    ],
  };
}

export function sectionsGuide(modules: readonly ModuleDefinition[], nomApplication: string = APPLICATION.nom): SectionDocument[] {
  return [...sectionsFixes(nomApplication), ...modules.map(sectionModule)];
}

/** "Guide-Aide-jvp.pdf" */
export function nomFichierGuide(prefixe: string = APPLICATION.prefixeHwid): string {
  return `Guide-Aide-${prefixe.toLowerCase()}.pdf`;
}

export interface DemandeGuide {
  modules: readonly ModuleDefinition[];
  structure: StructureDocument;
  orientation: Orientation;
  /** JJ/MM/AAAA; today when absent. */
  date?: string;
}

export function composerGuide({ modules, structure, orientation, date = aujourdhui() }: DemandeGuide): OptionsDocument {
  return {
    titre: `Guide d'utilisation hors ligne — ${APPLICATION.nom}`,
    sousTitre: `Manuel pratique pas-à-pas · Version ${APPLICATION.version}`,
    reference: `AIDE-${APPLICATION.prefixeHwid}`,
    dateDocument: date,
    structure,
    entetes: [],
    lignes: [],
    sections: sectionsGuide(modules),
    signable: false,
    orientation,
  };
}
