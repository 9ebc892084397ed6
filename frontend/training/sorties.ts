/** Saving, opening and printing the training documents, with the messages shown in the viewer. */
import { enregistrerFichier } from "../native/fichiers.ts";
import { exporterPdf, imprimerDocument, imprimerHtml, rendrePdfBase64, TYPE_PDF, type OptionsDocument, type Orientation } from "../documents/index.ts";
import { pageImpressionTitre } from "./titreImpression.ts";
import { construireDefinitionTitre } from "./titrePdf.ts";
import type { TitreOfficiel } from "./titres.ts";

function texteErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

/** The operation's own message, else the given default; a failure becomes "{prefix} : {cause}". */
async function avecMessage(operation: () => Promise<{ message?: string }>, parDefaut: string, prefixeErreur: string): Promise<string> {
  try {
    return (await operation()).message || parDefaut;
  } catch (erreur) {
    return `${prefixeErreur} : ${texteErreur(erreur)}`;
  }
}

export function enregistrerSujet(options: OptionsDocument, nomFichier: string, ouvrirApres: boolean): Promise<string> {
  return avecMessage(() => exporterPdf(options, nomFichier, ouvrirApres), ouvrirApres ? "Document PDF ouvert." : "Document PDF enregistré.", "Erreur export PDF");
}

export function imprimerSujet(options: OptionsDocument): Promise<string> {
  return avecMessage(() => imprimerDocument(options), "Impression prête.", "Erreur impression");
}

export function genererPdfTitre(titre: TitreOfficiel, orientation: Orientation): Promise<string> {
  return rendrePdfBase64(construireDefinitionTitre(titre, orientation));
}

export function enregistrerTitre(titre: TitreOfficiel, orientation: Orientation, nomFichier: string, ouvrirApres: boolean): Promise<string> {
  return avecMessage(
    async () => enregistrerFichier({ nomFichier, typeMime: TYPE_PDF, contenuBase64: await genererPdfTitre(titre, orientation), ouvrirApres }),
    ouvrirApres ? "Titre PDF ouvert." : "Titre PDF enregistré.",
    "Erreur export PDF",
  );
}

export function imprimerTitre(titre: TitreOfficiel, orientation: Orientation): Promise<string> {
  return avecMessage(() => imprimerHtml(pageImpressionTitre(titre, orientation)), "Impression du titre officiel prête.", "Erreur impression");
}
