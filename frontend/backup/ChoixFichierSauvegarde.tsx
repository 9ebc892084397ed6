/**
 * The "Restaurer sauvegarde" control: picks a JSON file and hands its bytes over. The control is
 * emptied after each pick, so the same file can be picked again.
 */
import type { ChangeEvent } from "react";
import "./sauvegarde.css";

export const TYPES_FICHIER_SAUVEGARDE = "application/json,.json";

/**
 * The bytes of a picked file (a large backup is hundreds of megabytes: no text of it is made here);
 * a file that cannot be read gives no bytes, which restores as an invalid file.
 */
export async function lireFichierOctets(fichier: Blob): Promise<Uint8Array> {
  try {
    return new Uint8Array(await fichier.arrayBuffer());
  } catch {
    return new Uint8Array();
  }
}

export function ChoixFichierSauvegarde({ onFichier }: { onFichier(contenu: Uint8Array): void }) {
  async function choisir(evenement: ChangeEvent<HTMLInputElement>) {
    const champ = evenement.currentTarget;
    const fichier = champ.files?.[0];
    champ.value = "";
    if (fichier) onFichier(await lireFichierOctets(fichier));
  }

  return (
    <label className="okavix-btn okavix-choix-fichier-sauvegarde">
      Restaurer sauvegarde
      <input type="file" accept={TYPES_FICHIER_SAUVEGARDE} data-testid="sauvegarde-fichier" onChange={choisir} />
    </label>
  );
}
