// Presentation rules of the module lists: badge colours, short statuses and short headers
// of the narrow list, its column choice, the display reference of a record and the names of its
// row's controls.
import type { ChampRegistre } from "./types.ts";
import { estChampMontant } from "../config/index.ts";
import { normaliserRecherche } from "./listeAffichee.ts";

export type CouleurBadge = "vert" | "orange" | "rouge" | "gris" | "";

const COULEURS: [CouleurBadge, string[]][] = [
  ["vert", ["pay", "valid", "term", "actif", "service", "confirm", "conform", "vers"]],
  ["orange", ["attent", "cours", "bas", "planif", "garage", "répar", "repar", "partiel", "acquis", "déclar", "declar", "suivi"]],
  ["rouge", ["annul", "rejet", "retard", "suspend", "impay"]],
  ["gris", ["archiv", "clos", "clôtur"]],
];

/** Colour class of a status badge; "" keeps the default blue. */
export function couleurStatut(statut: string): CouleurBadge {
  const texte = statut.toLowerCase();
  for (const [couleur, mots] of COULEURS) if (mots.some((m) => texte.includes(m))) return couleur;
  return "";
}

const STATUTS_COURTS: [string, string[]][] = [
  ["Conforme", ["conforme", "en règle"]],
  ["Acquisition", ["acquisition"]],
  ["Partiel", ["partiel"]],
  ["Réparation", ["réparation", "garage", "immobilis", "maintenance"]],
  ["Déclaré", ["déclaré", "signalé"]],
  ["Versée", ["versée", "contribution vers"]],
  ["Versé", ["versé", "encaissé", "soldé"]],
  ["Clos", ["clos", "clôturé", "archivé", "résolu", "terminé"]],
  ["Actif", ["en service", "actif", "active", "exploitation"]],
  ["En attente", ["attente", "à valider", "à prévoir"]],
  ["En cours", ["en cours", "suivi"]],
  ["Retard", ["retard", "impayé", "arriéré", "échu"]],
  ["Annulé", ["annulé", "rejeté", "suspendu", "résilié"]],
  ["Payé", ["payé", "réglé"]],
  ["Validé", ["validé", "confirmé", "approuvé"]],
];

/** Short status of the narrow list. */
export function statutCourt(statut: string): string {
  const texte = statut.trim();
  if (texte === "") return "—";
  const bas = texte.toLowerCase();
  for (const [court, mots] of STATUTS_COURTS) if (mots.some((m) => bas.includes(m))) return court;
  if (texte.length <= 12) return texte;
  const premier = texte.split(/[\s\-/]+/)[0] ?? "";
  if (premier.length >= 4 && premier.length <= 12) return premier;
  return texte;
}

const ENTETES_COURTS: [string, string[], "debut" | "contient"][] = [
  ["Véhicule", ["immatriculation"], "debut"],
  ["Réf.", ["numero", "n°", "reference", "ref."], "debut"],
  ["Cat.", ["categorie"], "debut"],
  ["Conducteur", ["conducteur"], "debut"],
  ["Date", ["date"], "debut"],
  ["Versé", ["montant reellement verse", "verse"], "debut"],
  ["Attendu", ["montant attendu", "attendu"], "debut"],
];

/** Short header of the narrow list, from the label without its parenthesised parts. */
export function enteteCourt(champ: ChampRegistre): string {
  const libelle = champ.libelle.replace(/\s*\([^)]*\)/g, "").replace(/\s+/g, " ").trim();
  const n = normaliserRecherche(libelle);
  if (champ.type === "statut" || n.startsWith("statut")) return "Statut";
  for (const [court, debuts] of ENTETES_COURTS) if (debuts.some((d) => n.startsWith(d))) return court;
  if (n.startsWith("reste a verser") || n.includes("arrier")) return "Arriéré";
  if (n.startsWith("solde")) return "Solde";
  if (n.startsWith("cout")) return "Coût";
  if (n.startsWith("montant") || n.startsWith("total")) return "Montant";
  if (n.startsWith("prix") || n.startsWith("valeur")) return "Prix";
  if (libelle.length <= 12) return libelle;
  const premier = libelle.split(" ")[0];
  if (premier.length >= 3 && premier.length <= 12) return premier;
  return libelle;
}

/** The three columns of the narrow list, chosen from the module's columns. */
export function colonnesEtroites(colonnes: readonly string[], champs: readonly ChampRegistre[]): string[] {
  const champ = (cle: string) => champs.find((c) => c.cle === cle);
  if (colonnes.length === 0) return [];
  const premiere = colonnes[0];
  const statut = colonnes.find((c) => c !== premiere && champ(c)?.type === "statut");
  const places = statut ? 2 : 3;
  const monetaire = colonnes.find((c) => {
    const ch = champ(c);
    return c !== premiere && ch !== undefined && estChampMontant(ch.cle, ch.type);
  });
  const choisies = [premiere];
  for (const c of colonnes.slice(1)) {
    if (choisies.length >= places) break;
    if (c === statut || c === monetaire) continue;
    choisies.push(c);
  }
  if (monetaire) {
    if (choisies.length < places) choisies.push(monetaire);
    else if (choisies.length >= 2) choisies[choisies.length - 1] = monetaire;
  }
  if (statut) choisies.push(statut);
  return choisies;
}

const PROPRIETES_REFERENCE = [
  "numero_evenement", "numero_contrat", "reference_versement", "reference_dossier", "immatriculation",
  "nom_complet", "designation", "libelle", "numero_dossier", "code_client", "code_produit",
  "reference_article", "numero",
];

function texteNonVide(valeur: unknown): string {
  return valeur === null || valeur === undefined ? "" : String(valeur).trim();
}

/** The display reference of a record: a known reference property, else a code-like one, else its id. */
export function referenceAffichee(fiche: Record<string, unknown>): string {
  for (const cle of PROPRIETES_REFERENCE) {
    const v = texteNonVide(fiche[cle]);
    if (v) return v;
  }
  for (const [cle, valeur] of Object.entries(fiche)) {
    if (!/^(numero|reference|code)/.test(cle)) continue;
    const v = texteNonVide(valeur);
    if (v) return v;
  }
  return texteNonVide(fiche.id);
}

/**
 * The accessible names of a row's controls: each names the record it acts on, so a screen reader's
 * list of buttons tells the rows apart (the visible text stays the short verb it starts with).
 */
export function nomsControlesLigne(fiche: Record<string, unknown>): { ouvrir: string; modifier: string; selectionner: string; actions: string } {
  const reference = referenceAffichee(fiche);
  return {
    ouvrir: `Ouvrir la fiche ${reference}`,
    modifier: `Modifier la fiche ${reference}`,
    selectionner: `Sélectionner ${reference}`,
    actions: `Actions pour ${reference}`,
  };
}

/** Narrow-list alignment: numbers right, statuses and dates centred, others left. */
export function alignementEtroit(champ: ChampRegistre | undefined): "left" | "center" | "right" {
  if (!champ) return "left";
  if (champ.type === "entier" || estChampMontant(champ.cle, champ.type)) return "right";
  if (champ.type === "statut" || champ.type === "date") return "center";
  return "left";
}
