// Estimated heights (CSS px) of the parts of a viewer sheet, from the sheet's styles
// (visualiseur.css) and the length of the texts. Estimates lean high: a page given too little
// ends early, while one given too much would only grow taller than A4, never cut text.
import { geometrie } from "../a4/geometrie.ts";
import { aUnTableau, lignesEnteteDroite, lignesOrganisme } from "../a4/regles.ts";
import type { OptionsDocument, PaireFiche, SectionDocument } from "../a4/types.ts";

/** Sheet padding (38 top, 24 bottom) and the footer line with its rule. */
const MARGES_FEUILLE = 38 + 24;
const PIED = 30;
const INTERLIGNE = 1.35;
/** Average glyph width as a share of the font size, rounded up for French text. */
const CHASSE = 0.56;
const MARGE_LATERALE_FEUILLE = 2 * 38;

/** Lines a text takes in a box `largeur` px wide at `taille` px, each of its own lines wrapped. */
export function nombreLignes(texte: string, largeur: number, taille: number): number {
  const parLigne = Math.max(1, Math.floor(largeur / (taille * CHASSE)));
  return texte.split("\n").reduce((total, ligne) => total + Math.max(1, Math.ceil(ligne.length / parLigne)), 0);
}

function hauteurTexte(texte: string, largeur: number, taille: number, interligne = INTERLIGNE): number {
  return nombreLignes(texte, largeur, taille) * taille * interligne;
}

export function largeurContenu(options: Pick<OptionsDocument, "orientation">): number {
  return geometrie(options.orientation).largeurFeuillePx - MARGE_LATERALE_FEUILLE;
}

/** What every sheet repeats: stripe, three-column header, title and the line under it. */
export function hauteurEntete(options: OptionsDocument, sousTitre: string): number {
  const largeur = largeurContenu(options);
  const colonne = (largeur - 120 - 20) / 2;
  const gauche = lignesOrganisme(options.structure).reduce((h, l, i) => h + hauteurTexte(l, colonne, i === 0 ? 15 : 12), 0);
  const droite = [...lignesEnteteDroite(options), "Format : A4 Portrait"].reduce((h, l) => h + hauteurTexte(l, colonne, 11.5), 0);
  const logo = options.structure.afficherLogo && options.structure.logoDataUrl ? 54 : 0;
  const bandeau = 5 + 10;
  const entete = Math.max(gauche, droite, logo) + 8 + 2 + 14;
  const titre = hauteurTexte(options.titre.toUpperCase(), largeur, 16, 1.25) + 4;
  const ligneSousTitre = hauteurTexte(sousTitre, largeur, 11.5) + 12;
  return bandeau + entete + titre + ligneSousTitre;
}

/** Room left for the body of one sheet. */
export function hauteurCorps(options: OptionsDocument, sousTitre: string): number {
  return geometrie(options.orientation).hauteurFeuillePx - MARGES_FEUILLE - PIED - hauteurEntete(options, sousTitre);
}

/** One row of field-pair boxes (the grid gap included). */
export function hauteurRangeePaires(rangee: readonly PaireFiche[], options: OptionsDocument): number {
  const largeur = largeurContenu(options);
  const parLigne = geometrie(options.orientation).pairesParLigne;
  const hauteurs = rangee.map((p) => {
    const boite = (p.pleineLargeur ? largeur : (largeur - 8 * (parLigne - 1)) / parLigne) - 18;
    return 12 + 2 + hauteurTexte(p.libelle, boite, 9.5) + 2 + hauteurTexte(p.valeur, boite, 12);
  });
  return Math.max(0, ...hauteurs) + 8;
}

/** The rows of field pairs as the grid places them: a full-width pair closes the row and takes one of its own. */
export function rangeesPaires(paires: readonly PaireFiche[], parLigne: number): number[][] {
  const rangees: number[][] = [];
  let courante: number[] = [];
  paires.forEach((p, i) => {
    if (p.pleineLargeur) {
      if (courante.length > 0) rangees.push(courante);
      rangees.push([i]);
      courante = [];
      return;
    }
    courante.push(i);
    if (courante.length === parLigne) {
      rangees.push(courante);
      courante = [];
    }
  });
  if (courante.length > 0) rangees.push(courante);
  return rangees;
}

/** One table row: the tallest cell at its padding (12 px text in portrait, 11 in landscape). */
export function hauteurLigneTableau(ligne: readonly string[] | undefined, options: OptionsDocument): number {
  if (!aUnTableau(options)) return 0;
  const nb = options.entetes.length;
  const taille = options.orientation === "landscape" ? 11 : 12;
  const padding = { compact: [6, 9], normal: [10, 12], confort: [14, 16] }[options.densiteTableau ?? "normal"];
  const cellule = largeurContenu(options) / nb - 2 * padding[1];
  const textes = Array.from({ length: nb }, (_, c) => ligne?.[c] ?? "");
  return Math.max(...textes.map((t) => hauteurTexte(t, cellule, taille))) + 2 * padding[0] + 1;
}

/** A section's parts: its frame and margins, its title, each paragraph, each point. */
export interface HauteursSection {
  cadre: number;
  titre: number;
  paragraphes: number[];
  points: number[];
}

export function hauteursSection(section: SectionDocument, options: OptionsDocument): HauteursSection {
  const encadree = section.encadre !== undefined;
  const largeur = largeurContenu(options) - (encadree ? 18 : 0);
  return {
    cadre: 3 + 7 + (encadree ? 14 : 0) + (section.points?.length ? 16 : 0),
    titre: hauteurTexte(section.titre, largeur, 12.5) + 4,
    paragraphes: section.paragraphes.map((p) => hauteurTexte(p, largeur, 11.5, 1.45) + 4),
    points: (section.points ?? []).map((p) => hauteurTexte(p, largeur - 40, 11.5, 1.45) + 4),
  };
}

/** The signature block with its room for a handwritten signature or its images. */
export const HAUTEUR_SIGNATURE = 18 + 3 * 17 + 26 + 34 + 20;
