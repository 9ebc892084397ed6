// The viewer's pages are the PDF's pages (see a4/mise-en-page): the same rows, parts and
// signature on each sheet. A certificate is one page.
import { dimensionsMm, libelleOrientation } from "../a4/geometrie.ts";
import { mettreEnPage, type DocumentMisEnPage, type MorceauSection, type PageDocument, type Tranche } from "../a4/mise-en-page/pages.ts";
import { aUnTableau } from "../a4/regles.ts";
import type { OptionsDocument } from "../a4/types.ts";

export type { MorceauSection, Tranche };
export type PageVisualiseur = PageDocument;

/** The line under the title: the sub-title, or the sheet format and the number of columns. */
export function texteSousTitre(options: OptionsDocument): string {
  const sousTitre = options.sousTitre?.trim();
  if (sousTitre) return sousTitre;
  const format = `Format ${libelleOrientation(options.orientation)} (${dimensionsMm(options.orientation)})`;
  return aUnTableau(options) ? `${format} · ${options.entetes.length} colonnes` : format;
}

export function paginer(options: OptionsDocument, estCertificat = false): DocumentMisEnPage {
  if (!estCertificat) return mettreEnPage(options);
  const page: PageDocument = {
    numero: 1,
    entete: true,
    paires: [0, options.pairesFiche?.length ?? 0],
    tableau: aUnTableau(options),
    debut: 0,
    fin: options.lignes.length,
    totaux: options.ligneTotaux !== undefined,
    sections: (options.sections ?? []).map((s, indice) => ({ indice, avecTitre: true, paragraphes: [0, s.paragraphes.length], points: [0, s.points?.length ?? 0] })),
    signature: options.signable,
    suites: [],
  };
  return { document: options, pages: [page] };
}
