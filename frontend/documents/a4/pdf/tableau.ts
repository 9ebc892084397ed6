// The table of a document: blue header repeated on every page, striped body, totals row,
// per-cell alignment and padding, rows never split across pages.
import { COULEURS, geometrie } from "../geometrie.ts";
import { alignementCorps, alignementEntete, alignementTotaux, taillePoliceTableau } from "../regles.ts";
import type { AlignementCellule, AlignementVertical, Densite, OptionsDocument, Orientation } from "../types.ts";
import type { DispositionTableau, Marges, Noeud, NoeudTableau } from "./contenu.ts";

const REMPLISSAGE_PT: Readonly<Record<Densite, { horizontal: number; vertical: number }>> = {
  compact: { horizontal: 3.5, vertical: 3 },
  normal: { horizontal: 5, vertical: 4.8 },
  confort: { horizontal: 7.5, vertical: 7.2 },
};

/** Cell padding (pt); portrait pages are narrower, so a little less on the sides. */
export function remplissageCellulePt(densite: Densite | undefined, orientation: Orientation | undefined) {
  const base = REMPLISSAGE_PT[densite ?? "normal"] ?? REMPLISSAGE_PT.normal;
  const horizontal = orientation === "landscape" ? base.horizontal : Math.max(3.5, base.horizontal - 0.5);
  return { horizontal, vertical: base.vertical };
}

const PAS_VERTICAL: Readonly<Record<Densite, number>> = { compact: 1.5, normal: 2.5, confort: 4 };

/**
 * pdfmake has no vertical alignment in cells: the placement is given by room added above
 * or below the text.
 */
export function margesVerticales(v: AlignementVertical | undefined, pad: Densite | undefined): Marges {
  const pas = PAS_VERTICAL[pad ?? "normal"] ?? PAS_VERTICAL.normal;
  if (v === "top") return [0, 0, 0, 2 * pas];
  if (v === "bottom") return [0, 2 * pas, 0, 0];
  if (pad === "confort") return [0, pas, 0, pas];
  return [0, 0, 0, 0];
}

/** The cell's margin property, left out when there is no room to add (pdfmake lays out faster). */
function placement(alignement: AlignementCellule | undefined, densite: Densite): { margin?: Marges } {
  const marges = margesVerticales(alignement?.v ?? "middle", alignement?.pad ?? densite);
  return marges.some((m) => m !== 0) ? { margin: marges } : {};
}

/** Exactly one text per column: short rows are completed, long rows cut. */
function ajuster(ligne: readonly string[] | undefined, nbColonnes: number): string[] {
  return Array.from({ length: nbColonnes }, (_, i) => {
    const valeur = ligne?.[i];
    return typeof valeur === "string" ? valeur : valeur == null ? "" : String(valeur);
  });
}

function estBord(indice: number, nombre: number): boolean {
  return indice === 0 || indice === nombre;
}

function disposition(orientation: Orientation | undefined, densite: Densite): DispositionTableau {
  const { horizontal, vertical } = remplissageCellulePt(densite, orientation);
  const nbLignes = (n: NoeudTableau) => n.table.body.length;
  const nbColonnes = (n: NoeudTableau) => n.table.widths.length;
  return {
    hLineWidth: (i, n) => (estBord(i, nbLignes(n)) || i === 1 ? TRAIT_EXTERIEUR : TRAIT_INTERIEUR),
    vLineWidth: (i, n) => (estBord(i, nbColonnes(n)) ? TRAIT_EXTERIEUR : TRAIT_INTERIEUR),
    hLineColor: (i, n) => (estBord(i, nbLignes(n)) ? COULEURS.filetExterieur : COULEURS.filetTableau),
    vLineColor: (i, n) => (estBord(i, nbColonnes(n)) ? COULEURS.filetExterieur : COULEURS.filetTableau),
    paddingLeft: () => horizontal,
    paddingRight: () => horizontal,
    paddingTop: () => vertical,
    paddingBottom: () => vertical,
  };
}

const TRAIT_EXTERIEUR = 0.9;
const TRAIT_INTERIEUR = 0.65;

/**
 * Equal column widths (pt, text area of a cell) that fill the usable width exactly, rules and
 * padding included. Fixed widths matter: given "*", pdfmake widens a column to its longest word
 * and pushes the others off the page; with a fixed width it breaks a word that cannot fit.
 */
export function largeursColonnesPt(orientation: Orientation | undefined, densite: Densite, nbColonnes: number): number[] {
  if (nbColonnes <= 0) return [];
  const { horizontal } = remplissageCellulePt(densite, orientation);
  const traits = 2 * TRAIT_EXTERIEUR + (nbColonnes - 1) * TRAIT_INTERIEUR;
  const texte = (geometrie(orientation).largeurUtilePt - traits - 2 * horizontal * nbColonnes) / nbColonnes;
  // A hundredth of a point less, so rounding never pushes the table past the margin.
  return Array.from({ length: nbColonnes }, () => Math.floor(texte * 100) / 100);
}

/** The table's rows [debut, fin) under its header row, with the totals row when asked (all by default). */
export function tableau(options: OptionsDocument, debut = 0, fin = options.lignes.length, avecTotaux = true): Noeud {
  const orientation = options.orientation;
  const densite = options.densiteTableau ?? "normal";
  const nbColonnes = options.entetes.length;
  const entetes = ajuster(options.entetes, nbColonnes).map((texte, c) => ({
    text: texte,
    bold: true,
    color: "#FFFFFF",
    fillColor: COULEURS.bleu,
    alignment: alignementEntete(options, c),
    ...placement(options.alignementsEntetes?.[c], densite),
  }));
  const corps = options.lignes.slice(debut, fin).map((ligneBrute, i) => {
    const l = debut + i;
    return ajuster(ligneBrute, nbColonnes).map((texte, c) => {
      const cellule: Noeud = {
        text: texte,
        alignment: alignementCorps(options, l, c),
        ...placement(options.alignementsCellules?.[l]?.[c], densite),
      };
      if (l % 2 === 1) cellule.fillColor = COULEURS.fondClair;
      return cellule;
    });
  });
  const totaux = avecTotaux && options.ligneTotaux
    ? [ajuster(options.ligneTotaux, nbColonnes).map((texte, c) => ({ text: texte, bold: true, fillColor: COULEURS.fondTotaux, alignment: alignementTotaux(options, c) }))]
    : [];
  return {
    table: {
      headerRows: 1,
      dontBreakRows: true,
      widths: largeursColonnesPt(orientation, densite, nbColonnes),
      body: [entetes, ...corps, ...totaux],
    },
    layout: disposition(orientation, densite),
    fontSize: taillePoliceTableau(orientation, nbColonnes),
    margin: [0, 0, 0, 8],
  };
}
