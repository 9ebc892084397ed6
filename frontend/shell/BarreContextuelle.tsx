/** The context bar above secondary screens: back, the screen's title, and home. */
import { Icone } from "../commun/Icone.tsx";

interface Props {
  titre: string;
  /** The screen has no level-one heading of its own: the bar's title is its main heading. */
  titrePrincipal: boolean;
  afficherAccueil: boolean;
  onRetour(): void;
  onAccueil(): void;
}

export function BarreContextuelle({ titre, titrePrincipal, afficherAccueil, onRetour, onAccueil }: Props) {
  const Titre = titrePrincipal ? "h1" : "p";
  return (
    <div className="okavix-ctx-bar okavix-no-print" data-testid="barre-contextuelle">
      <button type="button" className="okavix-btn okavix-btn-discret" onClick={onRetour} data-testid="ctx-retour">
        <Icone nom="chevron-gauche" taille={18} />
        <span>Retour</span>
      </button>
      <Titre className="okavix-ctx-titre" data-testid="ctx-titre">
        {titre}
      </Titre>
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
