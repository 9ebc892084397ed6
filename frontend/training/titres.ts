/**
 * The certificate of a passed module and the diploma of the whole course: what they state and
 * the texts each output (PDF, print page, viewer) prints.
 */
import { APPLICATION, aujourdhui, type ModuleDefinition } from "../config/index.ts";
import { estReussi, type ResultatFormation } from "./evaluation.ts";
import { referenceDiplome } from "./references.ts";

export type TypeTitre = "certificat" | "diplome";

export interface TitreOfficiel {
  type: TypeTitre;
  reference: string;
  /** The learner's full name, printed only. */
  apprenant: string;
  dateReussite: string;
  dateDelivrance: string;
  /** Certificate only. */
  moduleNom?: string;
  note?: number;
}

export function certificatDe(module: Pick<ModuleDefinition, "nom">, resultat: ResultatFormation, apprenant: string): TitreOfficiel {
  return {
    type: "certificat",
    reference: resultat.reference,
    apprenant,
    dateReussite: resultat.date_reussite ?? "",
    dateDelivrance: resultat.date_delivrance ?? resultat.date_reussite ?? "",
    moduleNom: module.nom,
    note: resultat.note,
  };
}

/** "JJ/MM/AAAA" as a number that orders dates (AAAAMMJJ); 0 when unreadable. */
function valeurDate(date: string | undefined): number {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(date ?? "");
  return m ? Number(`${m[3]}${m[2]}${m[1]}`) : 0;
}

/**
 * The diploma once every module is passed, else null. It is passed on the day the last module
 * was passed (the latest of the pass dates), delivered today, with a fresh reference.
 */
export function diplomeDe(
  modules: readonly Pick<ModuleDefinition, "id">[],
  resultats: Readonly<Record<string, ResultatFormation>>,
  apprenant: string,
  maintenant: Date,
): TitreOfficiel | null {
  const passes = modules.map((m) => resultats[m.id]);
  if (modules.length === 0 || passes.some((r) => !r || !estReussi(r.note))) return null;
  const dates = passes.map((r) => r?.date_reussite ?? "");
  const derniere = dates.reduce((a, b) => (valeurDate(b) > valeurDate(a) ? b : a), dates[0] ?? "");
  const jour = aujourdhui(maintenant);
  return {
    type: "diplome",
    reference: referenceDiplome(maintenant.getTime()),
    apprenant,
    dateReussite: derniere || jour,
    dateDelivrance: jour,
  };
}

export const TITRE_DIPLOME = "DIPLÔME OFFICIEL OKAVIX DE FIN DE FORMATION";
export const TITRE_CERTIFICAT = "CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE";

export function intitule(titre: TitreOfficiel): string {
  return titre.type === "diplome" ? TITRE_DIPLOME : TITRE_CERTIFICAT;
}

const versionApplication = () => `${APPLICATION.nom} (v${APPLICATION.version})`;

/** Body text of the PDF; the print page drops the closing threshold of a certificate. */
export function texteCorps(titre: TitreOfficiel, sortie: "pdf" | "impression" | "visualiseur"): string {
  const nom = APPLICATION.nom;
  if (titre.type === "diplome") {
    return sortie === "visualiseur"
      ? `OKAVIX certifie que ${titre.apprenant} a réussi l'intégralité des 5 modules de formation officielle à l'utilisation de ${nom}.`
      : `OKAVIX certifie que ${titre.apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${versionApplication()}.`;
  }
  const note = `${titre.note ?? 0}/20`;
  switch (sortie) {
    case "visualiseur":
      return `OKAVIX certifie que ${titre.apprenant} a réussi le module « ${titre.moduleNom} » de ${nom} avec la note vérifiée de ${note}.`;
    case "impression":
      return `OKAVIX certifie que ${titre.apprenant} a réussi avec succès le module « ${titre.moduleNom} » de la formation officielle à l'utilisation de ${nom}, avec la note vérifiée de ${note}.`;
    case "pdf":
      return `OKAVIX certifie que ${titre.apprenant} a réussi avec succès le module « ${titre.moduleNom} » de la formation officielle à l'utilisation de ${nom}, avec la note vérifiée de ${note} (seuil requis : 14/20).`;
  }
}

/** The rows of the table under the body text. */
export function lignesTableau(titre: TitreOfficiel): [string, string][] {
  return [
    ["Application métier", versionApplication()],
    titre.type === "diplome" ? ["Parcours validé", "Intégralité des 5 modules métier"] : ["Module validé", `${titre.moduleNom} — Note ${titre.note ?? 0}/20`],
    ["Date de réussite / Date de délivrance", `${titre.dateReussite} / ${titre.dateDelivrance}`],
  ];
}

/** The header's right-hand lines. */
export function lignesReferences(titre: TitreOfficiel): string[] {
  return [`Réf. : ${titre.reference}`, `Réussite : ${titre.dateReussite}`, `Délivré le : ${titre.dateDelivrance}`];
}

export const VILLE_SIGNATURE = "Brazzaville";

export function texteFaitA(titre: TitreOfficiel): string {
  return `Fait à ${VILLE_SIGNATURE}, le ${titre.dateDelivrance}`;
}
