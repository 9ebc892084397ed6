import { autoAujourdhui, autoCode, indicateurNombreStatut, indicateurNombreTotal } from "../formules.ts";
import type { ModuleDefinition } from "../types.ts";

export const MODULE1: ModuleDefinition = {
  id: "module1",
  nom: "Permanences d'écoute & Accueil",
  nomCourt: "Permanences",
  icone: "client",
  table: "permanences_ecoute_juridique",
  objetCentral: "Dossier d'accueil",
  champs: [
    { cle: "code_dossier", libelle: "N° fiche accueil", type: "texte", obligatoire: true, court: true, auto: autoCode("DOS") },
    { cle: "date_accueil", libelle: "Date permanence", type: "date", obligatoire: true, court: true, auto: autoAujourdhui },
    { cle: "beneficiaire_nom", libelle: "Nom de l'usager", type: "texte", obligatoire: true, court: false },
    { cle: "telephone_usager", libelle: "Tél. ou proche", type: "texte", obligatoire: true, court: true },
    {
      cle: "profil_usager", libelle: "Situation sociale", type: "select", obligatoire: true, court: true,
      options: ["Veuve / Mère isolée", "Enfant sans acte", "Travailleur informel", "Locataire modeste", "Détenu / Famille", "Personne âgée / Démuni"],
    },
    {
      cle: "domaine_droit", libelle: "Problème exposé", type: "select", obligatoire: true, court: true,
      options: ["État civil & Naissance", "Spoliation successorale", "Litige loyer / Expulsion", "Travail & Salaire impayé", "Pension & Garde enfant", "Violence / Protection"],
    },
    { cle: "juriste_referent", libelle: "Juriste d'écoute", type: "texte", obligatoire: true, court: true },
    {
      cle: "statut", libelle: "Statut", type: "statut", obligatoire: true, court: true,
      options: ["Conseil délivré", "En médiation", "Orienté Barreau/Juge", "Urgence sociale", "Résolu"],
    },
    { cle: "observations", libelle: "Récit résumé & premier avis légal", type: "textarea", obligatoire: false, court: false },
  ],
  colonnes: ["code_dossier", "date_accueil", "beneficiaire_nom", "profil_usager", "domaine_droit", "statut"],
  triDefaut: { colonne: "date_accueil", sens: "desc" },
  indicateurs: [
    indicateurNombreStatut("Permanences (Conseil délivré)", "Conseil délivré"),
    indicateurNombreTotal("Total permanences"),
  ],
  documents: [
    {
      id: "fiche-ecoute-permanence-juridique-a4",
      nom: "Fiche confidentielle d'écoute et de conseil juridique de 1re ligne A4",
      format: "A4",
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_dossier: "PER-JVP-2026-01",
      date_accueil: "28/11/2026",
      beneficiaire_nom: "Mme Clémentine Ndzalé",
      telephone_usager: "+242 06 410 27 53",
      profil_usager: "Veuve / Mère isolée",
      domaine_droit: "Spoliation successorale",
      juriste_referent: "Juriste Firmin Ibalou",
      statut: "En médiation",
      observations:
        "Tentative d'éviction de la maison familiale par des proches · Information sur les droits du conjoint survivant et convocation amiable.",
    },
    {
      code_dossier: "PER-JVP-2026-02",
      date_accueil: "29/11/2026",
      beneficiaire_nom: "Famille Ekouya (2 enfants)",
      telephone_usager: "+242 05 318 64 09",
      profil_usager: "Enfant sans acte",
      domaine_droit: "État civil & Naissance",
      juriste_referent: "Juriste Josiane Otsoula",
      statut: "Orienté Barreau/Juge",
      observations:
        "Constitution gratuite de la requête en jugement supplétif d'acte de naissance avant l'examen scolaire.",
    },
    {
      code_dossier: "PER-JVP-2026-03",
      date_accueil: "01/12/2026",
      beneficiaire_nom: "M. Prosper Mpandzou",
      telephone_usager: "+242 06 952 40 71",
      profil_usager: "Travailleur informel",
      domaine_droit: "Travail & Salaire impayé",
      juriste_referent: "Juriste Firmin Ibalou",
      statut: "Conseil délivré",
      observations:
        "3 mois d'arriérés de salaire comme gardien · Rédaction gratuite d'une réclamation amiable avant saisine de l'Inspection du Travail.",
    },
  ],
};
