import { autoAujourdhui, autoCode, indicateurNombreStatut, indicateurNombreTotal } from "../formules.ts";
import type { ModuleDefinition } from "../types.ts";

export const MODULE2: ModuleDefinition = {
  id: "module2",
  nom: "Médiations & Règlements amiables",
  nomCourt: "Médiations",
  icone: "equipe",
  table: "mediations_communautaires",
  objetCentral: "Médiation communautaire",
  champs: [
    { cle: "code_mediation", libelle: "N° médiation", type: "texte", obligatoire: true, court: true, auto: autoCode("MED") },
    { cle: "date_seance", libelle: "Date rencontre", type: "date", obligatoire: true, court: true, auto: autoAujourdhui },
    { cle: "partie_demanderesse", libelle: "Demandeur accompagné", type: "texte", obligatoire: true, court: false },
    { cle: "partie_invitee", libelle: "Seconde partie invitée", type: "texte", obligatoire: true, court: false },
    {
      cle: "nature_differend", libelle: "Nature du litige", type: "select", obligatoire: true, court: true,
      options: ["Entente familiale / Veuvage", "Délai de loyer / Préavis", "Voisinage & Limite parcelle", "Entretien & Garde d'enfant", "Petite dette d'activité"],
    },
    { cle: "mediateur_nom", libelle: "Médiateur / Parajuriste", type: "texte", obligatoire: true, court: true },
    { cle: "nb_rencontres", libelle: "Nb séances", type: "entier", obligatoire: true, court: true },
    {
      cle: "statut", libelle: "Statut", type: "statut", obligatoire: true, court: true,
      options: ["Accord signé", "Invitation remise", "2e écoute prévue", "Échec -> Orientation juge"],
    },
    { cle: "observations", libelle: "Engagements réciproques convenus", type: "textarea", obligatoire: false, court: false },
  ],
  colonnes: ["code_mediation", "date_seance", "partie_demanderesse", "partie_invitee", "nature_differend", "statut"],
  triDefaut: { colonne: "date_seance", sens: "desc" },
  indicateurs: [
    indicateurNombreStatut("Médiations (Accord signé)", "Accord signé"),
    indicateurNombreTotal("Total médiations"),
  ],
  documents: [
    {
      id: "protocole-entente-mediation-a4",
      nom: "Procès-verbal d'entente et de médiation communautaire A4",
      format: "A4",
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_mediation: "MED-JVP-01",
      date_seance: "29/11/2026",
      partie_demanderesse: "Mme Clémentine Ndzalé",
      partie_invitee: "Oncle familial M. G. Ndzalé",
      nature_differend: "Entente familiale / Veuvage",
      mediateur_nom: "Firmin Ibalou & Chef de bloc",
      nb_rencontres: 2,
      statut: "Accord signé",
      observations: "Maintien intégral de la veuve et des enfants dans le domicile conjugal reconnu par écrit.",
    },
    {
      code_mediation: "MED-JVP-02",
      date_seance: "30/11/2026",
      partie_demanderesse: "Mme Odile Louvoussa (Locataire)",
      partie_invitee: "M. Marcel Ngakosso (Bailleur)",
      nature_differend: "Délai de loyer / Préavis",
      mediateur_nom: "Josiane Otsoula",
      nb_rencontres: 1,
      statut: "Accord signé",
      observations: "Étalement amiable de 2 mois d'impayés sans expulsion précipitée.",
    },
    {
      code_mediation: "MED-JVP-03",
      date_seance: "02/12/2026",
      partie_demanderesse: "Mlle Nadège Bitsindou",
      partie_invitee: "M. Hervé Mabondzo",
      nature_differend: "Entretien & Garde d'enfant",
      mediateur_nom: "Josiane Otsoula",
      nb_rencontres: 1,
      statut: "2e écoute prévue",
      observations: "Proposition de contribution mensuelle à la scolarité et aux soins de santé de l'enfant.",
    },
  ],
};
