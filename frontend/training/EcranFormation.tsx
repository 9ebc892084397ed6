/**
 * The training screen: the learner's progression, one card per module (practice, evaluation,
 * subject, answer key, certificate), the evaluation form and, once all are passed, the diploma.
 */
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Icone } from "../commun/Icone.tsx";
import { APPLICATION, type ModuleDefinition } from "../config/index.ts";
import type { StructureDocument } from "../documents/index.ts";
import { CarteModuleFormation } from "./CarteModuleFormation.tsx";
import {
  appliquerTentative,
  corriger,
  ligneProgression,
  MESSAGE_EVALUATION_INCOMPLETE,
  messageEchecEnregistrement,
  messageTentative,
  nombreReussis,
  type Reponses,
  type ResultatFormation,
} from "./evaluation.ts";
import { genererQuestions } from "./questions.ts";
import { QuizFormation } from "./QuizFormation.tsx";
import { compterFichesEntrainement, enregistrerResultat, lireResultats } from "./resultats.ts";
import { certificatDe, diplomeDe, type TitreOfficiel } from "./titres.ts";
import { VisualiseurSujet } from "./VisualiseurSujet.tsx";
import { VisualiseurTitre } from "./VisualiseurTitre.tsx";
import "./formation.css";

export interface ServicesFormation {
  lireResultats(apprenantId: string): Promise<Record<string, ResultatFormation>>;
  enregistrerResultat(resultat: ResultatFormation): Promise<void>;
  compterFichesEntrainement(modules: readonly ModuleDefinition[]): Promise<Record<string, number>>;
  maintenant(): Date;
}

const SERVICES_LOCAUX: ServicesFormation = {
  lireResultats,
  enregistrerResultat,
  compterFichesEntrainement,
  maintenant: () => new Date(),
};

export interface Apprenant {
  /** The account id: results are keyed by it. */
  id: string;
  /** The full name, printed on documents and titles. */
  nom: string;
}

export interface ProprietesEcranFormation {
  modules: readonly ModuleDefinition[];
  apprenant: Apprenant;
  structure: StructureDocument;
  onPratiquer(moduleId: string): void;
  services?: ServicesFormation;
}

type DocumentOuvert = { type: "sujet" | "corrige"; moduleId: string } | { type: "titre"; titre: TitreOfficiel };

export function EcranFormation(props: ProprietesEcranFormation) {
  const services = props.services ?? SERVICES_LOCAUX;
  const { modules, apprenant } = props;
  const [resultats, setResultats] = useState<Record<string, ResultatFormation>>({});
  const [fiches, setFiches] = useState<Record<string, number>>({});
  const [message, setMessage] = useState("");
  // Counts the messages given, so each one (even a repeated text) is brought into view.
  const [messagesDonnes, setMessagesDonnes] = useState(0);
  const banniere = useRef<HTMLDivElement>(null);
  const [quiz, setQuiz] = useState<string | null>(null);
  const [document, setDocument] = useState<DocumentOuvert | null>(null);

  // Loaded when the screen opens and whenever the learner changes.
  useEffect(() => {
    let actif = true;
    setResultats({});
    void services.lireResultats(apprenant.id).then((lus) => actif && setResultats(lus));
    void services.compterFichesEntrainement(modules).then((comptes) => actif && setFiches(comptes));
    return () => {
      actif = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [apprenant.id, modules]);

  // The answer to a submitted evaluation sits above the form: the learner scrolled down to submit.
  useEffect(() => {
    if (messagesDonnes > 0) banniere.current?.scrollIntoView?.({ block: "nearest" });
  }, [messagesDonnes]);
  const signaler = useCallback((texte: string) => {
    setMessage(texte);
    setMessagesDonnes((n) => n + 1);
  }, []);

  const questionsParModule = useMemo(() => Object.fromEntries(modules.map((m) => [m.id, genererQuestions(m)])), [modules]);
  const moduleDe = (id: string) => modules.find((m) => m.id === id);
  const reussis = nombreReussis(modules, resultats);
  const toutReussi = modules.length > 0 && reussis === modules.length;

  const soumettre = useCallback(
    async (moduleId: string, reponses: Reponses): Promise<boolean> => {
      const module = modules.find((m) => m.id === moduleId);
      if (!module) return false;
      const correction = corriger(questionsParModule[moduleId], reponses);
      if (!correction.complete) {
        signaler(MESSAGE_EVALUATION_INCOMPLETE);
        return false;
      }
      let stockes: Record<string, ResultatFormation>;
      let resultat: ResultatFormation;
      try {
        // The stored result is read again, so an attempt never folds into a stale copy.
        stockes = await services.lireResultats(apprenant.id);
        resultat = appliquerTentative(stockes[moduleId], {
          apprenantId: apprenant.id,
          apprenantNom: apprenant.nom,
          moduleId,
          note: correction.note,
          maintenant: services.maintenant(),
        });
        await services.enregistrerResultat(resultat);
      } catch (erreur) {
        // The answers stay ticked, so the learner may submit again.
        signaler(messageEchecEnregistrement(erreur));
        return false;
      }
      setResultats({ ...stockes, [moduleId]: resultat });
      signaler(messageTentative(module, correction.note, correction.correctes));
      setQuiz(null);
      return true;
    },
    [modules, questionsParModule, services, apprenant.id, apprenant.nom, signaler],
  );

  const moduleQuiz = quiz ? moduleDe(quiz) : undefined;
  const moduleDocument = document && document.type !== "titre" ? moduleDe(document.moduleId) : undefined;

  return (
    <div className="okavix-formation" data-testid="ecran-formation">
      <h1 className="okavix-formation-titre">Formation officielle — {APPLICATION.nom}</h1>
      <p className="okavix-formation-progression" data-testid="progression-formation">
        {ligneProgression(apprenant.nom, reussis, modules.length)}
      </p>
      {message && (
        <div ref={banniere} className="okavix-formation-message" role="status" data-testid="message-formation">
          <span>{message}</span>
          <button type="button" className="okavix-btn" aria-label="Fermer le message" data-testid="fermer-message-formation" onClick={() => setMessage("")}>
            ×
          </button>
        </div>
      )}
      {moduleQuiz ? (
        <QuizFormation
          key={moduleQuiz.id}
          module={moduleQuiz}
          questions={questionsParModule[moduleQuiz.id]}
          onSujet={() => setDocument({ type: "sujet", moduleId: moduleQuiz.id })}
          onAnnuler={() => setQuiz(null)}
          onSoumettre={(reponses) => soumettre(moduleQuiz.id, reponses)}
        />
      ) : (
        <div className="okavix-formation-cartes">
          {modules.map((module) => (
            <CarteModuleFormation
              key={module.id}
              module={module}
              resultat={resultats[module.id]}
              fichesEntrainement={fiches[module.id] ?? 0}
              onPratiquer={() => props.onPratiquer(module.id)}
              onEvaluer={() => {
                setQuiz(module.id);
                window.scrollTo?.({ top: 0 });
              }}
              onSujet={() => setDocument({ type: "sujet", moduleId: module.id })}
              onCorrige={() => setDocument({ type: "corrige", moduleId: module.id })}
              onCertificat={() => {
                const resultat = resultats[module.id];
                if (resultat) setDocument({ type: "titre", titre: certificatDe(module, resultat, apprenant.nom) });
              }}
            />
          ))}
          {toutReussi && (
            <article className="okavix-formation-carte okavix-formation-diplome" data-testid="carte-diplome">
              <h2>Diplôme officiel OKAVIX de fin de formation acquis</h2>
              <p>Tous les 5 modules ont atteint le seuil de 14/20.</p>
              <div className="okavix-formation-carte-actions">
                <button
                  type="button"
                  className="okavix-btn okavix-btn-primaire"
                  data-testid="ouvrir-diplome-officiel"
                  onClick={() => {
                    const diplome = diplomeDe(modules, resultats, apprenant.nom, services.maintenant());
                    if (diplome) setDocument({ type: "titre", titre: diplome });
                  }}
                >
                  <Icone nom="diplome" taille={18} />
                  Ouvrir le diplôme officiel OKAVIX
                </button>
              </div>
            </article>
          )}
        </div>
      )}
      {document?.type === "titre" && <VisualiseurTitre titre={document.titre} onFermer={() => setDocument(null)} />}
      {document && document.type !== "titre" && moduleDocument && (
        <VisualiseurSujet
          type={document.type}
          module={moduleDocument}
          questions={questionsParModule[moduleDocument.id]}
          apprenant={apprenant.nom}
          note={resultats[moduleDocument.id]?.note}
          structure={props.structure}
          maintenant={services.maintenant()}
          onFermer={() => setDocument(null)}
        />
      )}
    </div>
  );
}
