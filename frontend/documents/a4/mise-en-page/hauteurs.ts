// Heights (pt) of the parts of a PDF page, from the sizes the PDF definition uses and the measured
// texts. The PDF is cut into pages from these heights and the viewer shows the same pages.
import { geometrie } from "../geometrie.ts";
import { largeursColonnesPt, margesVerticales, remplissageCellulePt } from "../pdf/tableau.ts";
import {
  fonctionSignataire,
  imagesSignature,
  lignesEnteteDroite,
  lignesOrganisme,
  logoAffiche,
  nomSignataire,
  taillePoliceTableau,
  texteFaitA,
  titreEnMajuscules,
} from "../regles.ts";
import type { OptionsDocument, PaireFiche, SectionDocument, SuiteFiche } from "../types.ts";
import { hauteurLigne, hauteurTexte } from "./mesure.ts";

/** Page margins top and bottom (the footer sits in the bottom one). */
const MARGES_VERTICALES = 28 + 42;
/** Kept free on every page against rounding in pdfmake's own layout. */
const SECURITE = 4;

export function hauteurUtile(options: Pick<OptionsDocument, "orientation">): number {
  return geometrie(options.orientation).hauteurPagePt - MARGES_VERTICALES - SECURITE;
}

function largeur(options: Pick<OptionsDocument, "orientation">): number {
  return geometrie(options.orientation).largeurUtilePt;
}

/** Stripe, three-column header, double rule, title and sub-title: the top of the first page. */
export function hauteurEntete(options: OptionsDocument): number {
  const colonne = (largeur(options) - 108 - 2 * 10) / 2;
  const gauche = lignesOrganisme(options.structure).reduce((h, l) => h + hauteurTexte(l, colonne, { taille: 9.5, gras: true }), 0);
  const droite = lignesEnteteDroite(options).reduce((h, l) => h + hauteurTexte(l, colonne, { taille: 8.5 }), 0);
  const logo = logoAffiche(options.structure) ? 54 : 0;
  const sousTitre = options.sousTitre?.trim();
  const titre = hauteurTexte(titreEnMajuscules(options.titre), largeur(options), { taille: 13.5, gras: true }) + (sousTitre ? 4 : 12);
  const ligneSousTitre = sousTitre ? hauteurTexte(sousTitre, largeur(options), { taille: 8.5 }) + 12 : 0;
  return 5 + 10 + Math.max(gauche, droite, logo) + 10 + 4.5 + 14 + titre + ligneSousTitre;
}

// ---- Field pairs ---------------------------------------------------------------------------

export const TAILLE_VALEUR_PLEINE_LARGEUR = 9.2;

function hauteurBoite(paire: PaireFiche, largeurBoite: number, padding: number): number {
  const texte = largeurBoite - 2 * padding - 2 * 0.65;
  const libelle = hauteurTexte(paire.libelle.toLocaleUpperCase("fr-FR"), texte, { taille: 7.5, gras: true }) + 2;
  const taille = paire.taillePoliceValeur ?? (paire.pleineLargeur ? TAILLE_VALEUR_PLEINE_LARGEUR : 9.5);
  const valeur = hauteurTexte(paire.valeur, texte, { taille, gras: paire.estMontant });
  return 2 * 0.65 + 5 + libelle + valeur + 5;
}

/** The rows of boxes as the sheet places them: a full-width pair closes the row and takes one of its own. */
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

/** One row of boxes with the room under it. */
export function hauteurRangeePaires(paires: readonly PaireFiche[], options: OptionsDocument): number {
  const parLigne = geometrie(options.orientation).pairesParLigne;
  if (paires.length === 1 && paires[0]!.pleineLargeur) return hauteurBoite(paires[0]!, largeur(options), 7) + 6;
  const boite = (largeur(options) - 8 * (parLigne - 1)) / parLigne;
  return Math.max(0, ...paires.map((p) => hauteurBoite(p, boite, 6))) + 6;
}

// ---- Table ---------------------------------------------------------------------------------

export interface MesuresTableau {
  entete: number;
  lignes: number[];
  totaux: number;
  /** The closing rule and the room under the table. */
  pied: number;
}

export function mesuresTableau(options: OptionsDocument): MesuresTableau {
  const nb = options.entetes.length;
  const densite = options.densiteTableau ?? "normal";
  const taille = taillePoliceTableau(options.orientation, nb);
  const largeurs = largeursColonnesPt(options.orientation, densite, nb);
  const { vertical } = remplissageCellulePt(densite, options.orientation);
  const ligne = (textes: readonly (string | undefined)[] | undefined, gras: boolean, alignements?: readonly ({ v?: "top" | "middle" | "bottom"; pad?: typeof densite } | undefined)[]) => {
    let max = 0;
    for (let c = 0; c < nb; c++) {
      const a = alignements?.[c];
      const [, haut, , bas] = margesVerticales(a?.v ?? "middle", a?.pad ?? densite);
      max = Math.max(max, hauteurTexte(String(textes?.[c] ?? ""), largeurs[c]!, { taille, gras }) + haut + bas);
    }
    return 0.9 + 2 * vertical + max;
  };
  return {
    entete: ligne(options.entetes, true, options.alignementsEntetes),
    lignes: options.lignes.map((l, i) => ligne(l, false, options.alignementsCellules?.[i])),
    totaux: options.ligneTotaux ? ligne(options.ligneTotaux, true) : 0,
    pied: 0.9 + 8,
  };
}

// ---- Sections and continuations ------------------------------------------------------------

export interface MesuresSection {
  /** Frame, margins and the list's margins. */
  cadre: number;
  titre: number;
  paragraphes: number[];
  points: number[];
}

export function mesuresSection(section: SectionDocument, options: OptionsDocument): MesuresSection {
  const encadree = section.encadre !== undefined;
  const texte = largeur(options) - (encadree ? 16 + 1.5 : 0);
  return {
    cadre: 3 + 7 + (encadree ? 12 + 1.5 : 0) + (section.points?.length ? 6 : 0),
    titre: hauteurTexte(section.titre, texte, { taille: 10.5, gras: true }) + 4,
    paragraphes: section.paragraphes.map((p) => hauteurTexte(p, texte, { taille: 9, interligne: 1.35 }) + 4),
    points: (section.points ?? []).map((p) => hauteurTexte(p, texte - 8 - 14, { taille: 8.8, interligne: 1.3 })),
  };
}

export const POLICE_SUITE = { taille: 9.2 } as const;
export const POLICE_TITRE_SUITE = { taille: 10.5, gras: true } as const;

/** A continued text with its title "{LIBELLÉ} (suite)" and the room under it. */
export function hauteurSuite(suite: SuiteFiche, options: OptionsDocument): number {
  return hauteurTexte(titreSuite(suite), largeur(options), POLICE_TITRE_SUITE) + 4 + hauteurTexte(suite.texte, largeur(options), POLICE_SUITE) + 8;
}

export function titreSuite(suite: Pick<SuiteFiche, "libelle">): string {
  return `${suite.libelle.toLocaleUpperCase("fr-FR")} (suite)`;
}

// ---- Signature -----------------------------------------------------------------------------

export function hauteurSignature(options: OptionsDocument): number {
  const s = options.structure;
  const { signature, cachet } = imagesSignature(s);
  const texte = (t: string, taille: number, gras = false) => hauteurTexte(t, 240, { taille, gras });
  const images = signature || cachet ? Math.max(signature ? 64 : 0, cachet ? 72 : 0) + hauteurLigne({ taille: 7 }) : 18 + hauteurLigne({ taille: 8 }) + 32;
  const nom = nomSignataire(s);
  return 18 + texte(texteFaitA(s, options.dateDocument), 8.5) + texte(fonctionSignataire(s), 10, true) + images + (nom ? texte(nom, 10, true) : 0);
}
