// The evaluation form of one module: five questions of three options, marked out of 20.
import { useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { Reponses } from "./evaluation.ts";
import type { QuestionEvaluation } from "./questions.ts";

export interface ProprietesQuiz {
  module: ModuleDefinition;
  questions: readonly QuestionEvaluation[];
  onSujet(): void;
  onAnnuler(): void;
  /** Answers true when the attempt was marked, so the form closes and clears. */
  onSoumettre(reponses: Reponses): Promise<boolean>;
}

export function QuizFormation(props: ProprietesQuiz) {
  const [reponses, setReponses] = useState<Record<string, number>>({});
  const [envoi, setEnvoi] = useState(false);

  const soumettre = async () => {
    if (envoi) return;
    setEnvoi(true);
    try {
      if (await props.onSoumettre(reponses)) setReponses({});
    } finally {
      setEnvoi(false);
    }
  };

  return (
    <section className="okavix-formation-quiz" data-testid="quiz-formation" aria-labelledby="quiz-formation-titre">
      <div className="okavix-formation-quiz-tete">
        <h2 id="quiz-formation-titre">Évaluation vérifiée — {props.module.nom} (notée sur 20)</h2>
        <button type="button" className="okavix-btn" data-testid="quiz-sujet-pdf" onClick={props.onSujet}>
          Sujet PDF / Imprimer
        </button>
      </div>
      <form
        onSubmit={(evenement) => {
          evenement.preventDefault();
          void soumettre();
        }}
      >
        {props.questions.map((question, i) => (
          <fieldset key={question.id} className="okavix-formation-question" data-testid={`question-${question.id}`}>
            <legend>
              Question {i + 1}/5 — {question.enonce}
            </legend>
            {question.options.map((option, j) => (
              <label key={j} className="okavix-formation-option">
                <input
                  type="radio"
                  name={`${props.module.id}-${question.id}`}
                  value={j}
                  checked={reponses[question.id] === j}
                  onChange={() => setReponses((r) => ({ ...r, [question.id]: j }))}
                />
                <span>{option}</span>
              </label>
            ))}
          </fieldset>
        ))}
        <div className="okavix-formation-quiz-actions">
          <button type="button" className="okavix-btn" data-testid="annuler-quiz-formation" onClick={props.onAnnuler}>
            Annuler
          </button>
          <button type="submit" className="okavix-btn okavix-btn-primaire" data-testid="soumettre-quiz-formation" disabled={envoi}>
            Corriger et noter (/20)
          </button>
        </div>
      </form>
    </section>
  );
}
