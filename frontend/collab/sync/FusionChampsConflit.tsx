/**
 * The merge form of the conflict window: one group of radio buttons per differing field, the
 * stored record's value checked at first; saving hands the choices to the window.
 */
import { useId, useState } from "react";
import type { CoteConflit } from "./cotesConflit.ts";
import type { ChampFusion, ChoixFusion } from "./fusionChamps.ts";
import { versionConflit } from "./resolutionConflit.ts";

interface Props {
  sources: readonly CoteConflit[];
  champs: readonly ChampFusion[];
  /** The record stored now (null when deleted here): its values are checked at first. */
  enregistree: Record<string, unknown> | null;
  occupe: boolean;
  onEnregistrer(choix: ChoixFusion): void;
  onRetour(): void;
}

function nomSource(source: CoteConflit, enregistree: Record<string, unknown> | null): string {
  const version = `(v${versionConflit(source.fiche)})`;
  if (source.fiche === enregistree) return `fiche enregistrée ${version}`;
  if (source.role === "local") return `ma version locale ${version}`;
  return source.auteur ? `version de ${source.auteur} ${version}` : `version distante ${version}`;
}

export function FusionChampsConflit({ sources, champs, enregistree, occupe, onEnregistrer, onRetour }: Props) {
  const prefixe = useId();
  const [choix, setChoix] = useState<Record<string, number>>({});
  const depart = enregistree === null ? "de la première version" : "de la fiche enregistrée";
  return (
    <form
      className="okavix-conflits-fusion"
      data-testid="conflit-fusion"
      onSubmit={(evenement) => {
        evenement.preventDefault();
        onEnregistrer(choix);
      }}
    >
      <p>
        Pour chaque champ qui diffère, choisissez la valeur à conserver. Les autres champs restent ceux {depart} ; la fiche fusionnée est enregistrée
        comme nouvelle version.
      </p>
      <div className="okavix-conflits-comparaison" tabIndex={0} role="region" aria-label="Champs à fusionner">
        {champs.map((champ) => {
          const idLegende = `${prefixe}-${champ.cle}`;
          const choisie = choix[champ.cle] ?? 0;
          return (
            <fieldset key={champ.cle} className="okavix-conflits-champ" role="radiogroup" aria-labelledby={idLegende}>
              <legend id={idLegende}>{champ.libelle}</legend>
              {champ.options.map((option) => (
                <label key={option.source} className="okavix-conflits-option">
                  <input
                    type="radio"
                    name={idLegende}
                    value={option.source}
                    checked={option.sources.includes(choisie)}
                    onChange={() => setChoix((c) => ({ ...c, [champ.cle]: option.source }))}
                  />
                  <span>
                    <span className="okavix-conflits-valeur">{option.texte}</span>{" "}
                    <span className="okavix-conflits-source">({option.sources.map((i) => nomSource(sources[i], enregistree)).join(", ")})</span>
                  </span>
                </label>
              ))}
            </fieldset>
          );
        })}
      </div>
      <div className="okavix-equipe-actions">
        <button type="submit" className="okavix-btn okavix-btn-primaire" disabled={occupe}>
          Enregistrer la fusion
        </button>
        <button type="button" className="okavix-btn" disabled={occupe} onClick={onRetour}>
          Retour à la comparaison
        </button>
      </div>
    </form>
  );
}
