// One module's card on the training screen: progress, mark, badge and the course's actions.
import { Icone } from "../commun/Icone.tsx";
import type { ModuleDefinition } from "../config/index.ts";
import { badgeModule, estReussi, ligneCarte, type ResultatFormation } from "./evaluation.ts";

export interface ProprietesCarte {
  module: ModuleDefinition;
  resultat: ResultatFormation | undefined;
  fichesEntrainement: number;
  onPratiquer(): void;
  onEvaluer(): void;
  onSujet(): void;
  onCorrige(): void;
  onCertificat(): void;
}

export function CarteModuleFormation(props: ProprietesCarte) {
  const { module, resultat } = props;
  const badge = badgeModule(resultat);
  const reussi = estReussi(resultat?.note);
  // Every card has the same buttons: each name says which module it is for (the text stays short).
  const nom = (action: string) => `${action} — ${module.nom}`;
  return (
    <article className="okavix-formation-carte" data-testid={`carte-formation-${module.id}`}>
      <div className="okavix-formation-carte-tete">
        <h2>{module.nom}</h2>
        <span className={`okavix-formation-badge okavix-formation-badge-${badge.ton}`} data-testid={`badge-formation-${module.id}`}>
          {badge.texte}
        </span>
      </div>
      <p className="okavix-formation-carte-ligne" data-testid={`ligne-formation-${module.id}`}>
        {ligneCarte(module, props.fichesEntrainement, resultat)}
      </p>
      <div className="okavix-formation-carte-actions">
        <button type="button" className="okavix-btn" aria-label={nom("S'entraîner en mode formation")} data-testid={`pratiquer-${module.id}`} onClick={props.onPratiquer}>
          <Icone nom="formation" taille={18} />
          S'entraîner en mode formation
        </button>
        <button type="button" className="okavix-btn okavix-btn-primaire" aria-label={nom("Passer l'évaluation (/20)")} data-testid={`evaluer-${module.id}`} onClick={props.onEvaluer}>
          Passer l'évaluation (/20)
        </button>
        <button type="button" className="okavix-btn" aria-label={nom("Sujet PDF")} data-testid={`sujet-pdf-${module.id}`} onClick={props.onSujet}>
          <Icone nom="document" taille={18} />
          Sujet PDF
        </button>
        {reussi && (
          <>
            <button type="button" className="okavix-btn" aria-label={nom("Corrigé PDF")} data-testid={`corrige-pdf-${module.id}`} onClick={props.onCorrige}>
              <Icone nom="document" taille={18} />
              Corrigé PDF
            </button>
            <button type="button" className="okavix-btn" aria-label={nom("Certificat officiel")} data-testid={`certificat-${module.id}`} onClick={props.onCertificat}>
              <Icone nom="certificat" taille={18} />
              Certificat officiel
            </button>
          </>
        )}
      </div>
    </article>
  );
}
