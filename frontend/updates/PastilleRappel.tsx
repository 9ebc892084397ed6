/** The gold dot after the entries that open the updates screen, while a check is due. */
import "./coquille.css";

export function PastilleRappel() {
  return <span className="okavix-maj-dot" title="Pensez à vérifier les mises à jour si vous le souhaitez" aria-hidden="true" data-testid="pastille-rappel-maj" />;
}
