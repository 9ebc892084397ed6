// The viewer's own texts and its share path (used when the caller gives no share callback).
import { partagerFichier } from "../../native/fichiers.ts";
import { TYPE_PDF } from "../a4/export.ts";
import { formatA4 } from "../a4/regles.ts";
import type { Orientation } from "../a4/types.ts";

export function texteImpressionEnCours(orientation: Orientation): string {
  return `Préparation de l'impression ${formatA4(orientation)}…`;
}

export function texteEnregistrementEnCours(orientation: Orientation): string {
  return `Enregistrement du PDF ${formatA4(orientation)}…`;
}

export const TEXTE_PARTAGE_EN_COURS = "Préparation du partage PDF…";
export const TEXTE_PARTAGE_IMPOSSIBLE = "Partage PDF impossible.";

export function nomPartageParDefaut(orientation: Orientation): string {
  return `document-okavix-${orientation}.pdf`;
}

export interface DemandePartage {
  titre: string;
  orientation: Orientation;
  nomFichier?: string;
  genererPdf(): Promise<string | null | undefined>;
  /** Runs when no PDF could be generated. */
  enregistrer(): unknown;
}

/**
 * Shares the document itself as a PDF file (never a summary of its data): the answer is the
 * status text to show, or null when the save callback took over.
 */
export async function partagerDocument(demande: DemandePartage): Promise<string | null> {
  try {
    const contenuBase64 = await demande.genererPdf();
    if (!contenuBase64) {
      await demande.enregistrer();
      return null;
    }
    const resultat = await partagerFichier(
      { nomFichier: demande.nomFichier || nomPartageParDefaut(demande.orientation), typeMime: TYPE_PDF, contenuBase64 },
      demande.titre,
    );
    return resultat.message;
  } catch {
    return TEXTE_PARTAGE_IMPOSSIBLE;
  }
}
