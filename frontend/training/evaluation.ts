/**
 * Marking an evaluation and folding an attempt into the learner's result: the best mark stays,
 * the pass dates and the certificate reference are fixed once.
 */
import { aujourdhui, type ModuleDefinition } from "../config/index.ts";
import { NOMBRE_QUESTIONS, type QuestionEvaluation } from "./questions.ts";
import { referenceCertificat } from "./references.ts";

export const SEUIL_REUSSITE = 14;
export const NOTE_MAXIMALE = 20;
export const POINTS_PAR_BONNE_REPONSE = 4;

export type EtatFormation = "reussi" | "en_cours";

/** One learner's result for one module, as stored in the `formation` store. */
export interface ResultatFormation {
  /** "{apprenant_id}::{module id}" */
  id: string;
  /** The learner's account id: two people with the same name never share results. */
  apprenant_id: string;
  /** The learner's full name at the last attempt, for reading the store only. */
  apprenant_nom: string;
  module_id: string;
  etat: EtatFormation;
  /** Best mark, 0 to 20 in steps of 4. */
  note: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
}

export function cleResultat(apprenantId: string, moduleId: string): string {
  return `${apprenantId}::${moduleId}`;
}

export function estReussi(note: number | undefined): boolean {
  return (note ?? 0) >= SEUIL_REUSSITE;
}

/** Chosen option index per question id. */
export type Reponses = Readonly<Record<string, number>>;

export type Correction = { complete: false } | { complete: true; correctes: number; note: number };

export function corriger(questions: readonly QuestionEvaluation[], reponses: Reponses): Correction {
  const repondues = questions.filter((q) => reponses[q.id] !== undefined);
  if (repondues.length < NOMBRE_QUESTIONS || repondues.length < questions.length) return { complete: false };
  const correctes = questions.filter((q) => reponses[q.id] === q.bonneIndex).length;
  return { complete: true, correctes, note: correctes * POINTS_PAR_BONNE_REPONSE };
}

export interface Tentative {
  apprenantId: string;
  apprenantNom: string;
  moduleId: string;
  note: number;
  maintenant: Date;
}

export function appliquerTentative(precedent: ResultatFormation | undefined, tentative: Tentative): ResultatFormation {
  const note = Math.max(precedent?.note ?? 0, tentative.note);
  const reussi = estReussi(note);
  const jour = aujourdhui(tentative.maintenant);
  const resultat: ResultatFormation = {
    id: cleResultat(tentative.apprenantId, tentative.moduleId),
    apprenant_id: tentative.apprenantId,
    apprenant_nom: tentative.apprenantNom,
    module_id: tentative.moduleId,
    etat: reussi ? "reussi" : "en_cours",
    note,
    reference: precedent?.reference || referenceCertificat(tentative.moduleId, tentative.maintenant.getTime()),
  };
  const dateReussite = precedent?.date_reussite ?? (reussi ? jour : undefined);
  const dateDelivrance = precedent?.date_delivrance ?? (reussi ? jour : undefined);
  if (dateReussite) resultat.date_reussite = dateReussite;
  if (dateDelivrance) resultat.date_delivrance = dateDelivrance;
  return resultat;
}

export const MESSAGE_EVALUATION_INCOMPLETE = "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.";

/** The banner after an attempt: about this attempt's mark, not the stored best. */
export function messageTentative(module: Pick<ModuleDefinition, "nom">, note: number, correctes: number): string {
  return estReussi(note)
    ? `Évaluation réussie pour « ${module.nom} » : ${note}/20 (${correctes}/5 bonnes réponses). Certificat et corrigé officiels débloqués !`
    : `Note obtenue : ${note}/20 (${correctes}/5). Le seuil requis est de 14/20 — relisez le sujet ou le guide et réessayez.`;
}

/** The mark could not be stored: said in the banner, the form left open. */
export function messageEchecEnregistrement(erreur: unknown): string {
  return `Note non enregistrée : ${erreur instanceof Error ? erreur.message : String(erreur)}. Réessayez.`;
}

export function nombreReussis(modules: readonly Pick<ModuleDefinition, "id">[], resultats: Readonly<Record<string, ResultatFormation>>): number {
  return modules.filter((m) => estReussi(resultats[m.id]?.note)).length;
}

export function ligneProgression(apprenant: string, reussis: number, total: number): string {
  return `Apprenant : ${apprenant} · Progression : ${reussis} module(s) réussi(s) sur ${total} (seuil de réussite : 14/20).`;
}

export type Badge = { texte: "À commencer"; ton: "neutre" } | { texte: "Réussi"; ton: "succes" } | { texte: "À reprendre"; ton: "alerte" };

export function badgeModule(resultat: ResultatFormation | undefined): Badge {
  if (!resultat) return { texte: "À commencer", ton: "neutre" };
  return estReussi(resultat.note) ? { texte: "Réussi", ton: "succes" } : { texte: "À reprendre", ton: "alerte" };
}

export function ligneCarte(module: Pick<ModuleDefinition, "objetCentral">, fichesEntrainement: number, resultat: ResultatFormation | undefined): string {
  const note = resultat ? `${resultat.note}/20` : "À évaluer";
  return `Exercice guidé sur « ${module.objetCentral} » · Fiches d'entraînement créées : ${fichesEntrainement} · Note : ${note}`;
}
