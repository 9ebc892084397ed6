// Page geometry, colours and labels shared by the PDF, the print page and the viewer.
import type { Densite, Orientation } from "./types.ts";

export interface GeometrieA4 {
  /** Page size in pt (A4, sides swapped in landscape). */
  largeurPagePt: number;
  hauteurPagePt: number;
  largeurUtilePt: number;
  margeCssMm: number;
  maxColonnes: number;
  maxChampsVierge: number;
  taillePolicePt: number;
  pairesParLigne: number;
  /** Viewer sheet in CSS pixels. */
  largeurFeuillePx: number;
  hauteurFeuillePx: number;
  lignesParPage: number;
}

const GEOMETRIES: Readonly<Record<Orientation, GeometrieA4>> = {
  portrait: {
    largeurPagePt: 595.28,
    hauteurPagePt: 841.89,
    largeurUtilePt: 539,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
    pairesParLigne: 2,
    largeurFeuillePx: 794,
    hauteurFeuillePx: 1123,
    lignesParPage: 18,
  },
  landscape: {
    largeurPagePt: 841.89,
    hauteurPagePt: 595.28,
    largeurUtilePt: 786,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
    pairesParLigne: 3,
    largeurFeuillePx: 1123,
    hauteurFeuillePx: 794,
    lignesParPage: 12,
  },
};

export function geometrie(orientation: Orientation | undefined): GeometrieA4 {
  return GEOMETRIES[orientation === "landscape" ? "landscape" : "portrait"];
}

/** PDF page margins: left, top, right, bottom (pt). */
export const MARGES_PDF_PT: readonly [number, number, number, number] = [28, 28, 28, 42];

export const COULEURS = {
  bleu: "#1D3F91",
  or: "#E8A808",
  texte: "#111318",
  secondaire: "#475569",
  ardoise: "#334155",
  gris: "#5A6070",
  grisClair: "#64748B",
  fondClair: "#F8FAFC",
  fondMontant: "#EEF2FF",
  fondTotaux: "#E4E7EC",
  fondJuridique: "#FFFBEB",
  filetClair: "#CBD5E1",
  filetTableau: "#94A3B8",
  filetExterieur: "#64748B",
} as const;

/** Share of the brand stripe drawn in blue, the rest in gold. */
export const PART_BLEUE_BANDEAU = 0.74;

/** Cell padding of screens and of the print page per density. */
export const REMPLISSAGE_ECRAN: Readonly<Record<Densite, string>> = {
  compact: "6px 9px",
  normal: "10px 12px",
  confort: "14px 16px",
};

export function libelleOrientation(orientation: Orientation | undefined): string {
  return orientation === "landscape" ? "Paysage (A4 horizontal)" : "Portrait (A4 vertical)";
}

export function libelleOrientationCourt(orientation: Orientation | undefined): string {
  return orientation === "landscape" ? "Paysage" : "Portrait";
}

/** "210 × 297 mm" or "297 × 210 mm". */
export function dimensionsMm(orientation: Orientation | undefined): string {
  return orientation === "landscape" ? "297 × 210 mm" : "210 × 297 mm";
}
