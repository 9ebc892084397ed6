/**
 * The "Restaurer sauvegarde" control: picks a JSON file and hands it over (read only when restoring). The control is
 * emptied after each pick, so the same file can be picked again.
 */
import type { ChangeEvent } from "react";
import "./sauvegarde.css";

export const TYPES_FICHIER_SAUVEGARDE = "application/json,.json";

export function ChoixFichierSauvegarde({ onFichier }: { onFichier(fichier: Blob): void }) {
  function choisir(evenement: ChangeEvent<HTMLInputElement>) {
    const champ = evenement.currentTarget;
    const fichier = champ.files?.[0];
    champ.value = "";
    if (fichier) onFichier(fichier);
  }

  return (
    <label className="okavix-btn okavix-choix-fichier-sauvegarde">
      Restaurer sauvegarde
      <input type="file" accept={TYPES_FICHIER_SAUVEGARDE} data-testid="sauvegarde-fichier" onChange={choisir} />
    </label>
  );
}
