/** Held navigation while a module form has unsaved changes. */
import { useEffect, useRef } from "react";
import { Modale } from "../commun/Modale.tsx";

export function ModaleProtectionSaisie({ onContinuer, onQuitter }: { onContinuer(): void; onQuitter(): void }) {
  const continuer = useRef<HTMLButtonElement>(null);
  useEffect(() => continuer.current?.focus(), []);
  return (
    <Modale etiquette="Quitter le formulaire en cours" descriptionId="okavix-quitter-texte" testIdVoile="modal-quitter-formulaire" onEchap={onContinuer}>
      <h2 className="okavix-modal-titre">Modifications non enregistrées</h2>
      <p id="okavix-quitter-texte">
        Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans enregistrer ?
      </p>
      <div className="okavix-modal-actions">
        <button ref={continuer} type="button" className="okavix-btn okavix-btn-primaire" onClick={onContinuer} data-testid="modal-continuer-saisie">
          Continuer la saisie
        </button>
        <button type="button" className="okavix-btn okavix-btn-destructif" onClick={onQuitter} data-testid="modal-quitter-sans-enregistrer">
          Quitter sans enregistrer
        </button>
      </div>
    </Modale>
  );
}
