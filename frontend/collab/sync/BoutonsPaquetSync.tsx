/**
 * The two sync-package buttons of the team screen: export the office's records and deletions
 * to a JSON file, and import one; each result goes to the screen's message line.
 */
import { useState } from "react";
import { exporterPaquet, importerPaquet, MESSAGE_PAQUET_INVALIDE } from "./paquetSync.ts";

interface Props {
  utilisateur: string;
  onMessage(message: string): void;
  /** After an import that changed records: recount what the screens show. */
  onImporte?(): void;
}

export function BoutonsPaquetSync({ utilisateur, onMessage, onImporte }: Props) {
  const [occupe, setOccupe] = useState(false);

  const executer = async (action: () => Promise<void>) => {
    setOccupe(true);
    try {
      await action();
    } finally {
      setOccupe(false);
    }
  };

  const importer = (fichier: File | undefined) =>
    executer(async () => {
      if (!fichier) return;
      let texte: string;
      try {
        texte = await fichier.text();
      } catch {
        onMessage(MESSAGE_PAQUET_INVALIDE);
        return;
      }
      const { message, bilan } = await importerPaquet(texte, utilisateur);
      onMessage(message);
      if (bilan && bilan.ajoutes + bilan.remplaces + bilan.supprimes > 0) onImporte?.();
    });

  return (
    <div className="okavix-equipe-actions" data-testid="equipe-paquet-sync">
      <button type="button" className="okavix-btn" disabled={occupe} onClick={() => void executer(async () => onMessage(await exporterPaquet()))}>
        Exporter paquet sync (.json)
      </button>
      <label className="okavix-btn">
        Importer paquet sync (.json)
        <input
          type="file"
          accept="application/json,.json"
          hidden
          disabled={occupe}
          onChange={(e) => {
            const fichier = e.target.files?.[0];
            e.target.value = "";
            void importer(fichier);
          }}
        />
      </label>
    </div>
  );
}
