/**
 * The "Restaurer sauvegarde" control: picks a JSON file and hands its text over. The control is
 * emptied after each pick, so the same file can be picked again.
 */
import type { ChangeEvent } from "react";
import "./sauvegarde.css";

export const TYPES_FICHIER_SAUVEGARDE = "application/json,.json";

/** The text of a picked file; a file that cannot be read gives an empty text, which restores as an invalid file. */
export async function lireFichierTexte(fichier: Blob): Promise<string> {
  try {
    return await fichier.text();
  } catch {
    return "";
  }
}

export function ChoixFichierSauvegarde({ onFichier }: { onFichier(texte: string): void }) {
  async function choisir(evenement: ChangeEvent<HTMLInputElement>) {
    const champ = evenement.currentTarget;
    const fichier = champ.files?.[0];
    champ.value = "";
    if (fichier) onFichier(await lireFichierTexte(fichier));
  }

  return (
    <label className="okavix-btn okavix-choix-fichier-sauvegarde">
      Restaurer sauvegarde
      <input type="file" accept={TYPES_FICHIER_SAUVEGARDE} data-testid="sauvegarde-fichier" onChange={choisir} />
    </label>
  );
}
