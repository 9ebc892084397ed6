// Printing and saving the guide, with the messages the guide's viewer shows.
import { exporterPdf, imprimerDocument, type OptionsDocument } from "../documents/index.ts";
import { nomFichierGuide } from "./guide.ts";

export const MESSAGE_IMPRESSION_PRETE = "Impression prête.";
export const MESSAGE_IMPRESSION_IMPOSSIBLE = "Impression impossible.";
export const MESSAGE_GUIDE_ENREGISTRE = "Guide PDF enregistré.";
export const MESSAGE_ECHEC_EXPORT = "Échec de l'export PDF.";

/** The routine's own message when it gives one, else a message from its success. */
function message(resultat: { ok: boolean; message?: string }, succes: string, echec: string): string {
  return resultat.message || (resultat.ok ? succes : echec);
}

export async function imprimerGuide(options: OptionsDocument): Promise<string> {
  try {
    return message(await imprimerDocument(options), MESSAGE_IMPRESSION_PRETE, MESSAGE_IMPRESSION_IMPOSSIBLE);
  } catch {
    return MESSAGE_IMPRESSION_IMPOSSIBLE;
  }
}

/** Saves the guide under Documents; `ouvrirApres` also opens it in the external reader. */
export async function enregistrerGuide(options: OptionsDocument, ouvrirApres: boolean): Promise<string> {
  try {
    return message(await exporterPdf(options, nomFichierGuide(), ouvrirApres), MESSAGE_GUIDE_ENREGISTRE, MESSAGE_ECHEC_EXPORT);
  } catch {
    return MESSAGE_ECHEC_EXPORT;
  }
}
