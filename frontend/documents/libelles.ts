import { EMETTEUR, estChampMontant } from "../config/index.ts";
import { DEVISE_DEFAUT } from "./montants.ts";
import type { ChampTexte } from "./montants.ts";
import { estimerLargeurEm, nettoyerFinLibelle } from "./nettoyage.ts";
import { PARENTHESE_DEVISE, raccourcirLibelle } from "./raccourcis.ts";

export interface LibelleOptimise {
  /** Short label above the control and in document headers. */
  label: string;
  labelComplet: string;
  placeholder: string;
  hint: string;
  /** "{labelComplet} — {hint}". */
  tooltip: string;
  /** Width of the label (plus " *" when required), in em. */
  largeurEmEstimee: number;
  /** May share a phone row with one other field. */
  compatibleDemiColonne: boolean;
  /** May share a phone row with two other fields. */
  compatibleTiersColonne: boolean;
}

const CLES_TEXTE_LONG = [
  "nom_complet", "conducteur_nom", "client_nom", "patient_nom", "beneficiaire", "prestataire",
  "fournisseur", "adresse", "designation", "intitule", "objet", "motif", "marque_modele", "conditions",
  "observations", "commentaire", "description", "historique", "circonstances",
];
const DEBUTS_TEXTE_COURT = [
  "code", "ref", "reference", "numero", "num", "matricule", "immatriculation", "plaque", "permis",
  "chassis", "telephone", "tel", "whatsapp", "heure", "creneau", "ville", "commune", "quartier", "lieu",
  "salle", "lot", "categorie", "serie", "session", "genre", "sexe", "civilite", "pin",
];
const FRAGMENTS_TEXTE_COURT = ["telephone", "tel", "whatsapp", "immatriculation", "permis", "heure", "code", "numero", "matricule"];
const CLES_SELECT_LARGE = ["pays", "devise", "modalite", "mode_calcul", "type_contrat", "type_dossier", "nature_piece"];
const TYPES_DEMI_COLONNE = ["date", "montant", "entier", "calcule", "statut"];
const TYPES_TIERS_COLONNE = ["entier", "montant", "calcule"];
const SOURCES_AIDE_IGNOREES = ["fcfa", "xaf", "xof", "cdf", "auto"];

function contientUn(texte: string, fragments: readonly string[]): boolean {
  return fragments.some((f) => texte.includes(f));
}

function longueur(texte: string): number {
  return Array.from(texte).length;
}

function capitaliser(texte: string): string {
  return texte.charAt(0).toUpperCase() + texte.slice(1);
}

function estCleTelephone(cle: string): boolean {
  return contientUn(cle, ["telephone", "tel", "whatsapp"]);
}

/** A `texte` field whose values are short (codes, phone numbers, places...). */
export function estTexteCourt(champ: Pick<ChampTexte, "cle" | "auto" | "court">): boolean {
  const cle = champ.cle.toLowerCase();
  if (contientUn(cle, CLES_TEXTE_LONG)) return false;
  if (champ.auto) return true;
  if (DEBUTS_TEXTE_COURT.some((d) => cle.startsWith(d)) || contientUn(cle, FRAGMENTS_TEXTE_COURT)) return true;
  return champ.court === true;
}

/** The base label shortened, then cut at a comma or " et " when still too long. */
function libelleCourt(base: string): string {
  let court = nettoyerFinLibelle(capitaliser(raccourcirLibelle(base)));
  if (longueur(court) > 30 && court.includes(",")) {
    const avant = nettoyerFinLibelle(court.slice(0, court.indexOf(",")));
    if (longueur(avant) >= 10) court = avant;
  }
  if (longueur(court) > 32 && court.includes(" et ")) {
    const avant = nettoyerFinLibelle(court.slice(0, court.indexOf(" et ")));
    if (longueur(avant) >= 12) court = avant;
  }
  return court === "" ? nettoyerFinLibelle(base) : court;
}

function sansParenthesesDevise(texte: string, devise: string): string {
  const devisePropre = devise.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  return texte.replace(PARENTHESE_DEVISE, "").replace(new RegExp(`\\s*\\(\\s*${devisePropre}\\s*\\)`, "giu"), "");
}

function largeurAvecMarque(label: string, obligatoire: boolean | undefined): number {
  return estimerLargeurEm(obligatoire ? `${label} *` : label);
}

function compatibleDemiColonne(champ: ChampTexte, largeur: number): boolean {
  if (largeur > 9.6 || champ.type === "textarea") return false;
  if (TYPES_DEMI_COLONNE.includes(champ.type)) return true;
  if (champ.type === "select") {
    const plusLongue = Math.max(0, ...(champ.options ?? []).map(longueur));
    return plusLongue <= 24 && !contientUn(champ.cle.toLowerCase(), CLES_SELECT_LARGE);
  }
  return champ.type === "texte" && estTexteCourt(champ);
}

function placeholder(champ: ChampTexte, montant: boolean, court: string): string {
  if (montant) return "Ex. 25 000";
  if (champ.type === "entier") return "Ex. 1";
  if (estCleTelephone(champ.cle.toLowerCase())) return `Ex. ${EMETTEUR.telephone}`;
  if (champ.type === "textarea") return "Précisions ou notes (facultatif)";
  return `Saisir ${court.toLowerCase()}`;
}

function aide(champ: ChampTexte, montant: boolean, court: string, source: string | undefined): string {
  const sourcePropre = source?.trim() ?? "";
  if (sourcePropre !== "" && !SOURCES_AIDE_IGNOREES.includes(sourcePropre.toLowerCase())) return capitaliser(sourcePropre);
  if (montant) return "Chiffres uniquement (espaces auto)";
  if (champ.type === "calcule") return "Calcul automatique en temps réel";
  if (champ.type === "select" || champ.type === "statut") return "Choisir une option";
  if (champ.type === "textarea") return "Notes facultatives";
  return `Renseigner : ${court.toLowerCase()}`;
}

/** Turns a field's long label into a short form label with placeholder, hint and width. */
export function optimiserLibelle(champ: ChampTexte, devise: string = DEVISE_DEFAUT): LibelleOptimise {
  const labelComplet = (champ.libelle || champ.cle).trim();
  const sourceAide = /\(([^)]*)\)/.exec(labelComplet)?.[1];
  const base = labelComplet.replace(PARENTHESE_DEVISE, "").trim();
  const court = libelleCourt(base);
  const montant = estChampMontant(champ.cle, champ.type);
  const sansDevise = nettoyerFinLibelle(sansParenthesesDevise(court, devise));
  const label = montant ? `${sansDevise} (${devise})` : sansDevise;
  const largeur = largeurAvecMarque(label, champ.obligatoire);
  const demi = compatibleDemiColonne(champ, largeur);
  const hint = aide(champ, montant, court, sourceAide);
  return {
    label,
    labelComplet,
    placeholder: placeholder(champ, montant, court),
    hint,
    tooltip: `${labelComplet} — ${hint}`,
    largeurEmEstimee: largeur,
    compatibleDemiColonne: demi,
    compatibleTiersColonne: demi && TYPES_TIERS_COLONNE.includes(champ.type) && largeur <= 6.8,
  };
}

/**
 * Optimised labels of a whole form, by field key. Fields whose short labels collide
 * (ignoring case) show their full labels instead, so no two controls read the same.
 */
export function libellesFormulaire(
  champs: readonly ChampTexte[],
  devise: string = DEVISE_DEFAUT,
): Record<string, LibelleOptimise> {
  const resultat: Record<string, LibelleOptimise> = {};
  const occurrences = new Map<string, number>();
  for (const champ of champs) {
    const optimise = optimiserLibelle(champ, devise);
    resultat[champ.cle] = optimise;
    const cle = optimise.label.toLowerCase();
    occurrences.set(cle, (occurrences.get(cle) ?? 0) + 1);
  }
  for (const champ of champs) {
    const optimise = resultat[champ.cle];
    if ((occurrences.get(optimise.label.toLowerCase()) ?? 0) < 2) continue;
    const montant = estChampMontant(champ.cle, champ.type);
    // A currency written in the label gives way to the organisation's own currency.
    const complet = nettoyerFinLibelle(montant ? sansParenthesesDevise(champ.libelle || champ.cle, devise) : champ.libelle || champ.cle);
    const label = montant ? `${complet} (${devise})` : complet;
    resultat[champ.cle] = { ...optimise, label, largeurEmEstimee: largeurAvecMarque(label, champ.obligatoire) };
  }
  return resultat;
}

/** Label of a field in the record summary message: the label without any parenthesised part. */
export function libelleResume(champ: Pick<ChampTexte, "cle" | "libelle">): string {
  const libelle = champ.libelle || champ.cle;
  const resume = nettoyerFinLibelle(libelle.replace(/\([^)]*\)/g, "").replace(/\s{2,}/g, " ").trim());
  return resume === "" ? libelle : resume;
}
