/**
 * Imported images (logo, signature, stamp). The picker's accepted types are only a hint and the
 * PDF engine embeds only PNG and JPEG, while a large photo would travel in every snapshot and
 * backup: the file is decoded as an image, redrawn with its longest side bounded, and kept as PNG.
 */
export const COTE_MAX_IMAGE = 800;

/** The drawn size: the longest side brought down to `max` when larger, the ratio kept, at least 1 px. */
export function dimensionsBornees(largeur: number, hauteur: number, max: number = COTE_MAX_IMAGE): { largeur: number; hauteur: number } {
  if (!(largeur > 0) || !(hauteur > 0)) throw new Error("image sans dimensions");
  const echelle = Math.min(1, max / Math.max(largeur, hauteur));
  return { largeur: Math.max(1, Math.round(largeur * echelle)), hauteur: Math.max(1, Math.round(hauteur * echelle)) };
}

/** Turns a picked file into a PNG data address; rejects when the file is not a decodable image. */
export type NormaliseurImage = (fichier: Blob) => Promise<string>;

/** The browser's decoder and a canvas (not available under jsdom: tested in the real window). */
export const normaliserImage: NormaliseurImage = async (fichier) => {
  const bitmap = await createImageBitmap(fichier);
  try {
    const { largeur, hauteur } = dimensionsBornees(bitmap.width, bitmap.height);
    const toile = document.createElement("canvas");
    toile.width = largeur;
    toile.height = hauteur;
    const contexte = toile.getContext("2d");
    if (!contexte) throw new Error("dessin impossible");
    contexte.drawImage(bitmap, 0, 0, largeur, hauteur);
    const dataUrl = toile.toDataURL("image/png");
    if (!dataUrl.startsWith("data:image/png;base64,")) throw new Error("PNG impossible");
    return dataUrl;
  } finally {
    bitmap.close();
  }
};
