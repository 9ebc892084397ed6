/** The phone's bottom bar: the first three modules and "Plus". */
import { BoutonEntree } from "./BoutonEntree.tsx";
import { entreeActive, type EntreeMenu } from "./menus.ts";
import { idTiroir } from "./PanneauMenu.tsx";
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
        const plus = entree.action.type === "plus";
        const actif = plus ? plusOuvert : entreeActive(entree, ecran, moduleId);
        return (
          <BoutonEntree
            key={entree.cle}
            entree={entree}
            classe="okavix-bottom-entree"
            actif={actif}
            pageCourante={actif && !plus}
            ouvert={plus ? plusOuvert : undefined}
            controle={plus ? idTiroir("plus") : undefined}
            testId={`inferieure-${entree.cle}`}
            tailleIcone={22}
            onChoisir={onChoisir}
          />
        );
      })}
    </nav>
  );
}
