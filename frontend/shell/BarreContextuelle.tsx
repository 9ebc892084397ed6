/** The context bar above secondary screens: back, the screen's title, and home. */
import { Icone } from "../commun/Icone.tsx";

interface Props {
  titre: string;
  afficherAccueil: boolean;
  onRetour(): void;
  onAccueil(): void;
}

export function BarreContextuelle({ titre, afficherAccueil, onRetour, onAccueil }: Props) {
  return (
    <div className="okavix-ctx-bar okavix-no-print" data-testid="barre-contextuelle">
      <button type="button" className="okavix-btn okavix-btn-discret" onClick={onRetour} data-testid="ctx-retour">
        <Icone nom="chevron-gauche" taille={18} />
        <span>Retour</span>
      </button>
      <h1 className="okavix-ctx-titre" data-testid="ctx-titre">
        {titre}
      </h1>
      {afficherAccueil ? (
        <button type="button" className="okavix-btn okavix-btn-discret" onClick={onAccueil} data-testid="ctx-accueil">
          <Icone nom="accueil" taille={18} />
          <span>Accueil</span>
        </button>
      ) : (
        <span className="okavix-ctx-espace" aria-hidden="true" />
      )}
    </div>
  );
}
