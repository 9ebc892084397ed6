// The slice of pdfmake's document definition this project writes. Kept as plain data
// (plus the table layout callbacks) so the builder stays a pure function.

export type Alignement = "left" | "center" | "right";
export type Marges = [number, number, number, number];

/** One node of pdfmake content (text, stack, columns, table, canvas, image, list). */
export type Noeud = { [cle: string]: unknown };

export interface NoeudTableau {
  table: { widths: readonly (number | string)[]; body: unknown[][]; headerRows?: number; dontBreakRows?: boolean };
}

/** Arguments pdfmake gives to the layout callbacks. */
export type FonctionTrait = (indice: number, noeud: NoeudTableau) => number | string;

export interface DispositionTableau {
  hLineWidth: FonctionTrait;
  vLineWidth: FonctionTrait;
  hLineColor: FonctionTrait;
  vLineColor: FonctionTrait;
  paddingLeft: FonctionTrait;
  paddingRight: FonctionTrait;
  paddingTop: FonctionTrait;
  paddingBottom: FonctionTrait;
}

export interface DefinitionPdf {
  info: { title: string; creator: string };
  pageSize: "A4";
  pageOrientation: "portrait" | "landscape";
  pageMargins: Marges;
  defaultStyle: { font: string; fontSize: number; color: string };
  styles: Record<string, Noeud>;
  content: Noeud[];
  footer: (page: number, total: number) => Noeud;
}

/** A layout that draws every rule alike, with fixed padding. */
export function dispositionUniforme(
  largeurTrait: number,
  couleurTrait: string,
  remplissage: { gauche: number; droite: number; haut: number; bas: number },
): DispositionTableau {
  return {
    hLineWidth: () => largeurTrait,
    vLineWidth: () => largeurTrait,
    hLineColor: () => couleurTrait,
    vLineColor: () => couleurTrait,
    paddingLeft: () => remplissage.gauche,
    paddingRight: () => remplissage.droite,
    paddingTop: () => remplissage.haut,
    paddingBottom: () => remplissage.bas,
  };
}

/**
 * A one-cell framed box `largeurPt` wide, rules included. The text width is fixed: with "*" pdfmake
 * would widen the box to its longest word instead of breaking that word.
 */
export function cadre(contenu: Noeud, fond: string, disposition: DispositionTableau, largeurPt: number, marge?: Marges): Noeud {
  const noeudVide = { table: { widths: [], body: [] } };
  const bords = 2 * Number(disposition.vLineWidth(0, noeudVide)) + Number(disposition.paddingLeft(0, noeudVide)) + Number(disposition.paddingRight(0, noeudVide));
  const noeud: Noeud = {
    table: { widths: [Math.floor((largeurPt - bords) * 100) / 100], body: [[{ ...contenu, fillColor: fond }]] },
    layout: disposition,
  };
  if (marge) noeud.margin = marge;
  return noeud;
}
