/** The five evaluation questions of a module, generated from its catalogue definition. */
import type { ModuleDefinition } from "../config/index.ts";

export interface QuestionEvaluation {
  id: string;
  enonce: string;
  options: readonly [string, string, string];
  /** Index of the correct option, from 0. */
  bonneIndex: number;
  explication: string;
}

export const NOMBRE_QUESTIONS = 5;

/** The field a learner must recognise: the first required one, else the first, else "Référence". */
function libelleChampCle(module: ModuleDefinition): string {
  return (module.champs.find((c) => c.obligatoire) ?? module.champs[0])?.libelle ?? "Référence";
}

/** The document a learner must recognise: the module's first, else a generic A4 name. */
export function nomDocumentPrincipal(module: ModuleDefinition): string {
  return module.documents[0]?.nom ?? `Document ${module.nom} A4`;
}

export function genererQuestions(module: ModuleDefinition): QuestionEvaluation[] {
  const { nom, objetCentral } = module;
  const champ = libelleChampCle(module);
  const document = nomDocumentPrincipal(module);
  return [
    {
      id: "q1",
      enonce: `Quel objet métier principal gère le module « ${nom} » ?`,
      options: [objetCentral, "Un compte cloud distant", "Un réglage d'imprimante système"],
      bonneIndex: 0,
      explication: `Le module « ${nom} » est dédié à la gestion complète de « ${objetCentral} » sur votre appareil.`,
    },
    {
      id: "q2",
      enonce: `Lequel de ces champs appartient au formulaire du module « ${nom} » ?`,
      options: ["Clé API distante", champ, "Mot de passe serveur"],
      bonneIndex: 1,
      explication: `Le champ « ${champ} » fait partie des informations métier saisies dans ce module.`,
    },
    {
      id: "q3",
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ["Aucun document", document, "Une page web externe"],
      bonneIndex: 1,
      explication: `Chaque fiche ou liste permet d'éditer, d'imprimer et d'enregistrer en PDF A4 « ${document} ».`,
    },
    {
      id: "q4",
      enonce: "Où sont enregistrées vos données saisies en mode formation ?",
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        "Sur un serveur externe sur Internet",
      ],
      bonneIndex: 0,
      explication: "Le mode formation isole strictement vos essais afin de ne jamais mélanger l'entraînement et vos vraies opérations.",
    },
    {
      id: "q5",
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure de courant ou de saisie papier ?",
      options: [
        "Attendre une connexion Internet obligatoire",
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        "Supprimer la base locale avant chaque saisie",
      ],
      bonneIndex: 1,
      explication: "La Fiche vierge papier permet de noter les opérations sur le terrain puis de les reporter proprement sans doublon.",
    },
  ];
}
