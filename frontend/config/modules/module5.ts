import {
  autoAujourdhui,
  autoCode,
  indicateurNombreStatut,
  indicateurNombreTotal,
  indicateurSommeHorsStatut,
  resteNonNegatif,
} from "../formules.ts";
import type { ModuleDefinition } from "../types.ts";

export const MODULE5: ModuleDefinition = {
  id: "module5",
  nom: "Subventions ONG & Fonds d'appui légal",
  nomCourt: "Fonds & Caisse",
  icone: "banque",
  table: "fonds_aide_juridique",
  objetCentral: "Ligne de fonds social",
  champs: [
    { cle: "code_ligne", libelle: "N° pièce / ligne", type: "texte", obligatoire: true, court: true, auto: autoCode("FON") },
    { cle: "date_operation", libelle: "Date opération", type: "date", obligatoire: true, court: true, auto: autoAujourdhui },
    { cle: "libelle_source", libelle: "Bailleur / Bénéficiaire", type: "texte", obligatoire: true, court: false },
    {
      cle: "rubrique_sociale", libelle: "Affectation", type: "select", obligatoire: true, court: true,
      options: ["Dotation projet ONG", "Fonds timbres état civil", "Transport clinique mobile", "Impression guides faciles", "Indemnité bénévoles"],
    },
    {
      cle: "mode_reglement", libelle: "Mode", type: "select", obligatoire: true, court: true,
      options: ["Virement projet", "Espèces sur reçu", "Mobile Money"],
    },
    { cle: "montant_attendu", libelle: "Dotation / Budget", type: "montant", obligatoire: true, court: true },
    { cle: "montant_verse", libelle: "Montant exécuté", type: "montant", obligatoire: true, court: true },
    {
      cle: "reste_a_payer", libelle: "Solde disponible", type: "calcule", obligatoire: false, court: true,
      calcule: resteNonNegatif("montant_attendu", "montant_verse"),
    },
    {
      cle: "statut", libelle: "Statut", type: "statut", obligatoire: true, court: true,
      options: ["Justifié sur pièces", "En cours d'exécution", "Soldé", "Audit validé"],
    },
    { cle: "observations", libelle: "Justificatifs & impact social", type: "textarea", obligatoire: false, court: false },
  ],
  colonnes: ["code_ligne", "date_operation", "libelle_source", "montant_attendu", "montant_verse", "reste_a_payer"],
  triDefaut: { colonne: "date_operation", sens: "desc" },
  indicateurs: [
    indicateurSommeHorsStatut("Total encaissé", "montant_verse", "Annulée"),
    indicateurSommeHorsStatut("Reste à recouvrer", "reste_a_payer", "Annulée"),
    indicateurNombreStatut("Fonds & Caisse (Justifié sur pièces)", "Justifié sur pièces"),
    indicateurNombreTotal("Total fonds & caisse"),
  ],
  documents: [
    {
      id: "etat-financier-aide-legale-ong-a4",
      nom: "État justificatif des fonds d'aide juridique et pièces ONG A4",
      format: "A4",
      signable: true,
    },
  ],
  parametres: [],
  // Samples carry no reste_a_payer: it is computed when they are loaded.
  exemples: [
    {
      code_ligne: "FND-JVP-01",
      date_operation: "25/11/2026",
      libelle_source: "Programme Accès au Droit Pour Tous",
      rubrique_sociale: "Fonds timbres état civil",
      mode_reglement: "Virement projet",
      montant_attendu: 300000,
      montant_verse: 185000,
      statut: "En cours d'exécution",
      observations: "37 actes de naissance d'enfants démunis financés sur reçus de mairie.",
    },
    {
      code_ligne: "FND-JVP-02",
      date_operation: "28/11/2026",
      libelle_source: "Descente Marché Total & Moungali",
      rubrique_sociale: "Transport clinique mobile",
      mode_reglement: "Espèces sur reçu",
      montant_attendu: 65000,
      montant_verse: 65000,
      statut: "Justifié sur pièces",
      observations: "Location véhicule, sonorisation portable et eau pour les 4 bénévoles.",
    },
    {
      code_ligne: "FND-JVP-03",
      date_operation: "30/11/2026",
      libelle_source: "Imprimerie Solidaire Locale",
      rubrique_sociale: "Impression guides faciles",
      mode_reglement: "Mobile Money",
      montant_attendu: 120000,
      montant_verse: 90000,
      statut: "En cours d'exécution",
      observations: "500 livrets illustrés sur les droits de la famille et de l'état civil.",
    },
  ],
};
