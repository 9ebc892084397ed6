/** The digest cell: its first characters, and a press copies the whole digest. */
import { useEffect, useRef, useState } from "react";
import { Icone } from "../commun/Icone.tsx";

/** How long "Copié" replaces the copy icon. */
export const DUREE_COPIE_MS = 1800;

export function BoutonEmpreinte({ empreinte, copier }: { empreinte: string; copier(texte: string): Promise<void> }) {
  const [copie, setCopie] = useState(false);
  const minuterie = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(minuterie.current), []);
  const presser = async () => {
    try {
      await copier(empreinte);
    } catch {
      return;
    }
    setCopie(true);
    clearTimeout(minuterie.current);
    minuterie.current = setTimeout(() => setCopie(false), DUREE_COPIE_MS);
  };
  return (
    <button type="button" className="okavix-btn okavix-journal-empreinte" title={`Copier l'empreinte intégrale : ${empreinte}`} onClick={() => void presser()}>
      <code>{empreinte.slice(0, 10)}</code>
      {copie ? <span>Copié</span> : <Icone nom="copier" taille={14} />}
    </button>
  );
}
