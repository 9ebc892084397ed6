/** The loading text: while the start-up sequence runs, and while a screen's script arrives. */
import { APPLICATION } from "../config/index.ts";

export function Chargement({ erreur = "" }: { erreur?: string }) {
  return (
    <div className="okavix-chargement" data-testid="chargement">
      <span>Chargement de {APPLICATION.nom}...</span>
      {erreur && (
        <p className="okavix-message-erreur" role="alert">
          {erreur}
        </p>
      )}
    </div>
  );
}
