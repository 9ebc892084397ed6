import {
  autoAujourdhui,
  autoCode,
  indicateurNombreStatut,
  indicateurNombreTotal,
  indicateurSommeHorsStatut,
} from "../formules.ts";
import type { ModuleDefinition } from "../types.ts";

export const MODULE3: ModuleDefinition = {
  id: "module3",
  nom: "Orientations, État civil & Aide légale",
  nomCourt: "Orientations",
  icone: "dossier",
  table: "orientations_aide_legale",
  objetCentral: "Orientation juridique",
  champs: [
    { cle: "code_orientation", libelle: "Réf. orientation", type: "texte", obligatoire: true, court: true, auto: autoCode("ORI") },
    { cle: "date_orientation", libelle: "Date envoi", type: "date", obligatoire: true, court: true, auto: autoAujourdhui },
    { cle: "beneficiaire_nom", libelle: "Bénéficiaire référé", type: "texte", obligatoire: true, court: false },
    {
      cle: "structure_accueil", libelle: "Structure partenaire", type: "select", obligatoire: true, court: true,
      options: ["Avocat pro bono (Barreau)", "Bureau Aide Juridictionnelle", "Tribunal / Jugement supplétif", "Inspection du Travail", "Centre médico-social / VBG", "Mairie / État civil"],
    },
    { cle: "objet_demarche", libelle: "Acte ou démarche", type: "texte", obligatoire: true, court: false },
    { cle: "appui_frais_timbres", libelle: "Appui timbres/frais", type: "montant", obligatoire: true, court: true },
    {
      cle: "statut", libelle: "Statut", type: "statut", obligatoire: true, court: true,
      options: ["Dossier déposé", "Avocat commis", "Acte délivré", "En suivi partenaire"],
    },
    { cle: "observations", libelle: "Pièces préparées gratuitement", type: "textarea", obligatoire: false, court: false },
  ],
  colonnes: ["code_orientation", "date_orientation", "beneficiaire_nom", "structure_accueil", "objet_demarche", "statut"],
  triDefaut: { colonne: "date_orientation", sens: "desc" },
  indicateurs: [
    indicateurSommeHorsStatut("Total appui timbres/frais", "appui_frais_timbres", "Annulée"),
    indicateurNombreStatut("Orientations (Dossier déposé)", "Dossier déposé"),
    indicateurNombreTotal("Total orientations"),
  ],
  documents: [
    {
      id: "fiche-referencement-aide-legale-a4",
      nom: "Note officielle de référencement et d'accompagnement pro bono A4",
      format: "A4",
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_orientation: "ORI-JVP-01",
      date_orientation: "29/11/2026",
      beneficiaire_nom: "Enfants Ekouya (2 dossiers)",
      structure_accueil: "Tribunal / Jugement supplétif",
      objet_demarche: "Requête en jugement supplétif d'acte de naissance",
      appui_frais_timbres: 5000,
      statut: "Dossier déposé",
      observations: "Certificats de non-inscription et attestations de témoins réunis par la clinique juridique.",
    },
    {
      code_orientation: "ORI-JVP-02",
      date_orientation: "30/11/2026",
      beneficiaire_nom: "Jeune détenu K. Ikonga",
      structure_accueil: "Avocat pro bono (Barreau)",
      objet_demarche: "Demande de commission d'office — détention prolongée",
      appui_frais_timbres: 0,
      statut: "Avocat commis",
      observations: "Transmission au Bâtonnier pour désignation d'un avocat au titre de l'aide légale.",
    },
    {
      code_orientation: "ORI-JVP-03",
      date_orientation: "01/12/2026",
      beneficiaire_nom: "M. Prosper Mpandzou",
      structure_accueil: "Inspection du Travail",
      objet_demarche: "Saisine pour conciliation de salaires impayés",
      appui_frais_timbres: 2000,
      statut: "En suivi partenaire",
      observations: "Courrier rédigé en français clair et remis en main propre avec accusé.",
    },
  ],
};
