import { autoAujourdhui, autoCode, indicateurNombreStatut, indicateurNombreTotal } from "../formules.ts";
import type { ModuleDefinition } from "../types.ts";

export const MODULE4: ModuleDefinition = {
  id: "module4",
  nom: "Sensibilisations & Cliniques mobiles",
  nomCourt: "Sensibilisation",
  icone: "formation",
  table: "campagnes_acces_droit",
  objetCentral: "Séance de sensibilisation",
  champs: [
    { cle: "code_seance", libelle: "Réf. activité", type: "texte", obligatoire: true, court: true, auto: autoCode("CAM") },
    { cle: "date_seance", libelle: "Date descente", type: "date", obligatoire: true, court: true, auto: autoAujourdhui },
    { cle: "lieu_quartier", libelle: "Quartier / Marché / Village", type: "texte", obligatoire: true, court: false },
    {
      cle: "theme_juridique", libelle: "Thème vulgarisé", type: "select", obligatoire: true, court: true,
      options: ["Déclarer une naissance à temps", "Protection veuves & orphelins", "Droits locataires & baux", "Prévention violences (VBG)", "Droits face à la garde à vue"],
    },
    { cle: "animateur_equipe", libelle: "Juristes & Parajuristes", type: "texte", obligatoire: true, court: false },
    { cle: "participants_touches", libelle: "Personnes touchées", type: "entier", obligatoire: true, court: true },
    { cle: "depliants_remis", libelle: "Guides illustrés remis", type: "entier", obligatoire: true, court: true },
    {
      cle: "statut", libelle: "Statut", type: "statut", obligatoire: true, court: true,
      options: ["Réalisée", "Programmée", "Rapport bailleur prêt", "À reprogrammer"],
    },
    { cle: "observations", libelle: "Questions posées par les habitants", type: "textarea", obligatoire: false, court: false },
  ],
  colonnes: ["code_seance", "date_seance", "lieu_quartier", "theme_juridique", "participants_touches", "statut"],
  triDefaut: { colonne: "date_seance", sens: "desc" },
  indicateurs: [
    indicateurNombreStatut("Sensibilisation (Réalisée)", "Réalisée"),
    indicateurNombreTotal("Total sensibilisation"),
  ],
  documents: [
    {
      id: "rapport-clinique-mobile-droit-a4",
      nom: "Compte-rendu de clinique juridique mobile et sensibilisation A4",
      format: "A4",
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_seance: "SEN-JVP-01",
      date_seance: "27/11/2026",
      lieu_quartier: "Marché Total · Bacongo",
      theme_juridique: "Déclarer une naissance à temps",
      animateur_equipe: "Josiane Otsoula & 3 parajuristes",
      participants_touches: 135,
      depliants_remis: 100,
      statut: "Rapport bailleur prêt",
      observations: "18 mamans orientées sur place pour régulariser gratuitement les actes de leurs enfants.",
    },
    {
      code_seance: "SEN-JVP-02",
      date_seance: "30/11/2026",
      lieu_quartier: "Salle paroissiale Moungali",
      theme_juridique: "Protection veuves & orphelins",
      animateur_equipe: "Firmin Ibalou & Sœur Agathe",
      participants_touches: 88,
      depliants_remis: 75,
      statut: "Réalisée",
      observations: "Explication en langues locales et en français facile du Code de la famille.",
    },
    {
      code_seance: "SEN-JVP-03",
      date_seance: "05/12/2026",
      lieu_quartier: "Quartier périphérique Madibou",
      theme_juridique: "Droits locataires & baux",
      animateur_equipe: "Équipe Clinique Mobile",
      participants_touches: 60,
      depliants_remis: 60,
      statut: "Programmée",
      observations: "Permanence foraine gratuite sous chapiteau dès 09h00.",
    },
  ],
};
