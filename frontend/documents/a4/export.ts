// PDF export: build the definition, render it, save it through the file save routine.
import { enregistrerFichier, type ResultatFichier } from "../../native/fichiers.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { rendrePdfBase64 } from "./rendu.ts";
import type { OptionsDocument } from "./types.ts";

export const TYPE_PDF = "application/pdf";

/** The file name with ".pdf" appended when it does not already end so (in any case). */
export function nomFichierPdf(nom: string): string {
  return /\.pdf$/i.test(nom) ? nom : `${nom}.pdf`;
}

/** The document's PDF as base64 text; rejects when pdfmake cannot render it. */
export function genererPdfBase64(options: OptionsDocument): Promise<string> {
  return rendrePdfBase64(construireDefinitionPdf(options));
}

/** Renders and saves; a rendering failure rejects, a save failure is a result with its message. */
export async function exporterPdf(options: OptionsDocument, nomFichier: string, ouvrirApres: boolean): Promise<ResultatFichier> {
  const contenuBase64 = await genererPdfBase64(options);
  return enregistrerFichier({ nomFichier: nomFichierPdf(nomFichier), typeMime: TYPE_PDF, contenuBase64, ouvrirApres });
}
