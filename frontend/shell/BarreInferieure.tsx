/** The phone's bottom bar: the first three modules and "Plus". */
import { Icone } from "../commun/Icone.tsx";
import { entreeActive, type EntreeMenu } from "./menus.ts";
import type { Ecran } from "./navigation.ts";

interface Props {
  entrees: EntreeMenu[];
  ecran: Ecran;
  moduleId: string;
  plusOuvert: boolean;
  onChoisir(entree: EntreeMenu): void;
}

export function BarreInferieure({ entrees, ecran, moduleId, plusOuvert, onChoisir }: Props) {
  return (
    <nav className="okavix-bottom-nav okavix-no-print" aria-label="Navigation mobile" data-testid="barre-inferieure">
      {entrees.map((entree) => {
        const actif = entree.action.type === "plus" ? plusOuvert : entreeActive(entree, ecran, moduleId);
        return (
          <button
            key={entree.cle}
            type="button"
            className={actif ? "okavix-bottom-entree okavix-actif" : "okavix-bottom-entree"}
            aria-current={actif && entree.action.type !== "plus" ? "page" : undefined}
            aria-expanded={entree.action.type === "plus" ? plusOuvert : undefined}
            onClick={() => onChoisir(entree)}
            data-testid={`inferieure-${entree.cle}`}
          >
            <Icone nom={entree.icone} taille={22} />
            <span>{entree.libelle}</span>
          </button>
        );
      })}
    </nav>
  );
}
