/** The evaluation subject and its answer key as A4 documents of the organisation. */
import { APPLICATION, type ModuleDefinition } from "../config/index.ts";
import type { OptionsDocument, Orientation, SectionDocument, StructureDocument } from "../documents/index.ts";
import { SEUIL_REUSSITE } from "./evaluation.ts";
import type { QuestionEvaluation } from "./questions.ts";
import { referenceSujet, type TypeSujet } from "./references.ts";

export interface DemandeSujet {
  type: TypeSujet;
  module: ModuleDefinition;
  questions: readonly QuestionEvaluation[];
  apprenant: string;
  /** Best mark, for the answer key. */
  note?: number;
  structure: StructureDocument;
  /** JJ/MM/AAAA */
  date: string;
  orientation: Orientation;
}

function sectionConsignes(d: DemandeSujet): SectionDocument {
  const { nom, objetCentral } = d.module;
  if (d.type === "sujet") {
    return {
      titre: "Consignes de l'évaluation (/20)",
      paragraphes: [
        `Apprenant : ${d.apprenant} · Module : ${nom} (${objetCentral}).`,
        "Cochez une seule réponse par question (5 questions × 4 points = 20 points, seuil de réussite : 14/20).",
      ],
      encadre: "simple",
    };
  }
  return {
    titre: "Rappel pédagogique & barème (/20)",
    paragraphes: [
      `Apprenant : ${d.apprenant} · Module évalué : ${nom} (${objetCentral}).`,
      `Note validée : ${d.note ?? SEUIL_REUSSITE}/20 (seuil officiel : 14/20 — 4 points par bonne réponse).`,
    ],
    encadre: "simple",
  };
}

function sectionQuestion(type: TypeSujet, question: QuestionEvaluation, i: number): SectionDocument {
  const titre = `Question ${i + 1}/5 — ${question.enonce}`;
  if (type === "sujet") return { titre, paragraphes: [], points: question.options.map((o) => `[ ] ${o}`) };
  return {
    titre,
    paragraphes: [`Bonne réponse : ${question.options[question.bonneIndex]}`, `Explication : ${question.explication}`],
    points: question.options.map((o, j) => `${j === question.bonneIndex ? "[X]" : "[ ]"} ${o}`),
    encadre: "juridique",
  };
}

export function composerSujet(d: DemandeSujet): OptionsDocument {
  const nom = d.module.nom;
  return {
    titre: d.type === "sujet" ? `Sujet d'évaluation officielle — ${nom}` : `Corrigé officiel d'évaluation — ${nom}`,
    sousTitre: `${APPLICATION.nom} · Formation hors ligne certifiante`,
    reference: referenceSujet(d.type, d.module.id),
    dateDocument: d.date,
    structure: d.structure,
    entetes: [],
    lignes: [],
    sections: [sectionConsignes(d), ...d.questions.map((q, i) => sectionQuestion(d.type, q, i))],
    signable: false,
    orientation: d.orientation,
  };
}
