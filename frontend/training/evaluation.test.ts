import { describe, expect, it } from "vitest";
import { MODULES, moduleParId } from "../config/index.ts";
import {
  appliquerTentative,
  badgeModule,
  corriger,
  ligneCarte,
  ligneProgression,
  messageTentative,
  nombreReussis,
  type ResultatFormation,
  type Reponses,
} from "./evaluation.ts";
import { genererQuestions, type QuestionEvaluation } from "./questions.ts";

const module1 = moduleParId("module1")!;
const questions = genererQuestions(module1);

/** Answers with the first `justes` questions right and the others wrong. */
function reponses(qs: readonly QuestionEvaluation[], justes: number): Reponses {
  return Object.fromEntries(qs.map((q, i) => [q.id, i < justes ? q.bonneIndex : (q.bonneIndex + 1) % 3]));
}

const le = (jour: number, heure = 10) => new Date(2026, 11, jour, heure, 0, 0, 1234);
const tentative = (note: number, maintenant: Date, apprenantId = "compte-a") => ({ apprenantId, apprenantNom: "Awa Mbemba", moduleId: "module1", note, maintenant });

describe("questions of a module", () => {
  it("asks about module1's central object, its first required field and its first document", () => {
    const bonnes = questions.map((q) => q.options[q.bonneIndex]);
    expect(questions.map((q) => q.id)).toEqual(["q1", "q2", "q3", "q4", "q5"]);
    expect(bonnes.slice(0, 3)).toEqual(["Dossier d'accueil", "N° fiche accueil", "Fiche confidentielle d'écoute et de conseil juridique de 1re ligne A4"]);
    expect(questions[0].enonce).toBe(`Quel objet métier principal gère le module « ${module1.nom} » ?`);
  });

  it("falls back when a module has no required field, no field or no document", () => {
    const sansRequis = { ...module1, champs: module1.champs.map((c) => ({ ...c, obligatoire: false })) };
    const vide = { ...module1, champs: [], documents: [] };
    expect(genererQuestions(sansRequis)[1].options[1]).toBe(module1.champs[0].libelle);
    expect(genererQuestions(vide)[1].options[1]).toBe("Référence");
    expect(genererQuestions(vide)[2].options[1]).toBe(`Document ${module1.nom} A4`);
  });

  it("gives every catalogue module five questions of three options", () => {
    for (const module of MODULES) {
      const qs = genererQuestions(module);
      expect(qs).toHaveLength(5);
      expect(qs.every((q) => q.options.length === 3 && q.options[q.bonneIndex] !== undefined)).toBe(true);
    }
  });
});

describe("marking", () => {
  it.each([
    [0, 0],
    [3, 12],
    [4, 16],
    [5, 20],
  ])("%i correct answers give %i/20", (justes, note) => {
    expect(corriger(questions, reponses(questions, justes))).toEqual({ complete: true, correctes: justes, note });
  });

  it("refuses an evaluation with an unanswered question", () => {
    const { q5: _oubliee, ...quatre } = reponses(questions, 5);
    expect(corriger(questions, quatre)).toEqual({ complete: false });
  });
});

describe("folding an attempt into the result", () => {
  it("3 correct answers: 12/20, en_cours, no pass date, a certificate reference made at this first attempt", () => {
    const r = appliquerTentative(undefined, tentative(12, le(3)));
    expect(r).toMatchObject({ id: "compte-a::module1", apprenant_id: "compte-a", etat: "en_cours", note: 12, reference: "CERT-JVP-MODULE1-1234" });
    expect(r.date_reussite).toBeUndefined();
    expect(r.date_delivrance).toBeUndefined();
    expect(messageTentative(module1, 12, 3)).toBe("Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le sujet ou le guide et réessayez.");
    expect(badgeModule(r)).toEqual({ texte: "À reprendre", ton: "alerte" });
  });

  it("16 then 8 keeps 16, reussi, the first pass date and the first reference", () => {
    const premiere = appliquerTentative(undefined, tentative(16, le(3)));
    const seconde = appliquerTentative(premiere, tentative(8, new Date(2026, 11, 9, 8, 0, 0, 5678)));
    expect(premiere).toMatchObject({ etat: "reussi", note: 16, date_reussite: "03/12/2026", date_delivrance: "03/12/2026" });
    expect(seconde).toMatchObject({ etat: "reussi", note: 16, date_reussite: "03/12/2026", date_delivrance: "03/12/2026", reference: premiere.reference });
    expect(messageTentative(module1, 8, 2)).toMatch(/^Note obtenue : 8\/20 \(2\/5\)\./);
    expect(messageTentative(module1, 16, 4)).toBe(
      `Évaluation réussie pour « ${module1.nom} » : 16/20 (4/5 bonnes réponses). Certificat et corrigé officiels débloqués !`,
    );
  });

  it("an attempt under the mark then a pass: the pass date is the passing day, the reference the first attempt's", () => {
    const echec = appliquerTentative(undefined, tentative(8, le(1)));
    const reussite = appliquerTentative(echec, tentative(20, new Date(2026, 11, 5, 9, 0, 0, 9999)));
    expect(reussite).toMatchObject({ etat: "reussi", note: 20, date_reussite: "05/12/2026", reference: echec.reference });
  });

  it("keys results by account id, so namesakes never share a result", () => {
    const a = appliquerTentative(undefined, tentative(16, le(3), "compte-a"));
    const b = appliquerTentative(undefined, tentative(16, le(3), "compte-b"));
    expect(a.id).not.toBe(b.id);
    expect(a.apprenant_nom).toBe(b.apprenant_nom);
  });
});

describe("screen lines", () => {
  it("counts passed modules in the progression line", () => {
    const resultats: Record<string, ResultatFormation> = {
      module1: appliquerTentative(undefined, tentative(16, le(1))),
      module2: { ...appliquerTentative(undefined, tentative(20, le(2))), module_id: "module2" },
      module3: { ...appliquerTentative(undefined, tentative(12, le(2))), module_id: "module3" },
    };
    expect(ligneProgression("Awa Mbemba", nombreReussis(MODULES, resultats), MODULES.length)).toBe(
      "Apprenant : Awa Mbemba · Progression : 2 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).",
    );
  });

  it("writes the card line with the mark, or À évaluer before any attempt", () => {
    expect(ligneCarte(module1, 2, undefined)).toBe("Exercice guidé sur « Dossier d'accueil » · Fiches d'entraînement créées : 2 · Note : À évaluer");
    expect(ligneCarte(module1, 0, appliquerTentative(undefined, tentative(16, le(1))))).toMatch(/Fiches d'entraînement créées : 0 · Note : 16\/20$/);
    expect(badgeModule(undefined)).toEqual({ texte: "À commencer", ton: "neutre" });
  });
});
