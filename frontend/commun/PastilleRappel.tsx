/**
 * The gold dot after every control that opens the updates screen, while a check is due: the
 * navigation entries and the settings screen's button.
 */
import "./pastilleRappel.css";

export function PastilleRappel() {
  return <span className="okavix-maj-dot" title="Pensez à vérifier les mises à jour si vous le souhaitez" aria-hidden="true" data-testid="pastille-rappel-maj" />;
}
