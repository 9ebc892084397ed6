/**
 * The join QR code: QR Code Model 2, versions 1 to 8, level L, byte mode, mask 0, drawn as an
 * SVG data address. A text longer than the largest version holds gets no image: a cut join link
 * would open the wrong page, so the caller shows the link and code alone.
 */
import { construireMatrice, type MatriceQr } from "./matrice.ts";
import { motsDonnees, sequenceFinale } from "./motsCodes.ts";
import { versionPour } from "./versions.ts";

const MARGE = 4;

/** The module matrix of a text, or null when it does not fit version 8. */
export function matriceQr(texte: string): MatriceQr | null {
  const octets = new TextEncoder().encode(texte);
  const version = versionPour(octets.length);
  if (!version) return null;
  return construireMatrice(version, sequenceFinale(motsDonnees(octets, version), version));
}

export function svgDeMatrice(matrice: MatriceQr, taillePixels: number): string {
  const cote = matrice.taille + 2 * MARGE;
  let trace = "";
  matrice.sombre.forEach((ligne, l) =>
    ligne.forEach((estSombre, c) => {
      if (estSombre) trace += `M${c + MARGE},${l + MARGE}h1v1h-1z`;
    }),
  );
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taillePixels}" height="${taillePixels}" viewBox="0 0 ${cote} ${cote}">` +
    `<rect width="100%" height="100%" fill="#FFFFFF"/><path fill="#111318" d="${trace}"/></svg>`
  );
}

/** "data:image/svg+xml;charset=utf-8," + the SVG, or null when the text is too long to encode whole. */
export function imageQr(texte: string, taillePixels = 220): string | null {
  const matrice = matriceQr(texte);
  return matrice ? `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svgDeMatrice(matrice, taillePixels))}` : null;
}
