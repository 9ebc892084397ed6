// How the viewer cuts a document into sheets: long tables are paged, everything else is one sheet.
import { geometrie } from "../a4/geometrie.ts";
import type { OptionsDocument } from "../a4/types.ts";

export interface PageVisualiseur {
  /** From 1. */
  numero: number;
  /** Table rows shown on this page: [debut, fin). */
  debut: number;
  fin: number;
  /** The totals row and the signature block appear on the last page only. */
  derniere: boolean;
}

type DocumentPagine = Pick<OptionsDocument, "lignes" | "sections" | "pairesFiche" | "orientation">;

export function paginer(options: DocumentPagine, estCertificat = false): PageVisualiseur[] {
  const nbLignes = options.lignes.length;
  const unePage = estCertificat || (options.sections?.length ?? 0) > 0 || (options.pairesFiche?.length ?? 0) > 0;
  const parPage = geometrie(options.orientation).lignesParPage;
  const total = unePage ? 1 : Math.max(1, Math.ceil(nbLignes / parPage));
  return Array.from({ length: total }, (_, i) => ({
    numero: i + 1,
    debut: unePage ? 0 : i * parPage,
    fin: unePage ? nbLignes : Math.min(nbLignes, (i + 1) * parPage),
    derniere: i === total - 1,
  }));
}
