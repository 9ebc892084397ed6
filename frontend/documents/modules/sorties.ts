// Saving and printing a module document: file names and the messages shown to the user.
import { exporterPdf } from "../a4/export.ts";
import { libelleOrientation } from "../a4/geometrie.ts";
import { imprimerDocument } from "../a4/impression/imprimer.ts";
import type { OptionsDocument, Orientation } from "../a4/types.ts";
import type { TypeDocumentModule } from "./composition.ts";

function racineNom(moduleId: string, type: TypeDocumentModule, orientation: Orientation): string {
  const racine = `${moduleId}-${orientation}`;
  return type === "vierge" ? `fiche-vierge-${racine}` : racine;
}

/** "module5-landscape-1767225600000.pdf", "fiche-vierge-module5-portrait-….pdf". */
export function nomFichierDocumentModule(moduleId: string, type: TypeDocumentModule, orientation: Orientation, maintenantMs: number): string {
  return `${racineNom(moduleId, type, orientation)}-${maintenantMs}.pdf`;
}

/** The name under which the viewer shares the document. */
export function nomFichierPartageModule(moduleId: string, type: TypeDocumentModule, orientation: Orientation): string {
  return `${racineNom(moduleId, type, orientation)}.pdf`;
}

function texteErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

export function messageExport(resultat: { ok: boolean; message?: string }, orientation: Orientation): string {
  const libelle = libelleOrientation(orientation);
  if (resultat.message) return `${resultat.message} (${libelle})`;
  return resultat.ok ? `Export PDF terminé (${libelle}).` : "Échec de l'export PDF.";
}

export function messageImpression(resultat: { ok: boolean; message?: string }, orientation: Orientation): string {
  const libelle = libelleOrientation(orientation);
  if (resultat.message) return `${resultat.message} (${libelle})`;
  return resultat.ok ? `Impression prête (${libelle}).` : "Impression impossible.";
}

/** Renders and saves the document; the answer is the message for the viewer or the banner. */
export async function exporterDocumentModule(options: OptionsDocument, nomFichier: string, ouvrirApres: boolean): Promise<string> {
  try {
    return messageExport(await exporterPdf(options, nomFichier, ouvrirApres), options.orientation ?? "portrait");
  } catch (erreur) {
    return `Erreur export PDF : ${texteErreur(erreur)}`;
  }
}

export async function imprimerDocumentModule(options: OptionsDocument): Promise<string> {
  try {
    return messageImpression(await imprimerDocument(options), options.orientation ?? "portrait");
  } catch (erreur) {
    return `Erreur impression : ${texteErreur(erreur)}`;
  }
}
