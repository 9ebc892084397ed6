/** The side bar of tablets (icons and short labels) and desktops (full labels, collapsible). */
import { BoutonEntree } from "./BoutonEntree.tsx";
import { entreeActive, type EntreeMenu } from "./menus.ts";
import type { Ecran } from "./navigation.ts";
import type { Disposition } from "./appareil.ts";

interface Props {
  entrees: EntreeMenu[];
  disposition: Disposition;
  ecran: Ecran;
  moduleId: string;
  onChoisir(entree: EntreeMenu): void;
}

/** The side bar's element id, for the `aria-controls` of the desktop's button that hides it. */
export const ID_BARRE_LATERALE = "okavix-barre-laterale";

export function BarreLaterale({ entrees, disposition, ecran, moduleId, onChoisir }: Props) {
  return (
    <nav id={ID_BARRE_LATERALE} className="okavix-sidebar okavix-no-print" aria-label="Navigation principale" data-testid="barre-laterale">
      <ul>
        {entrees.map((entree) => {
          const actif = entreeActive(entree, ecran, moduleId);
          const tablette = disposition === "tablette";
          return (
            <li key={entree.cle}>
              <BoutonEntree
                entree={entree}
                classe="okavix-sidebar-entree"
                actif={actif}
                pageCourante={actif}
                libelle={tablette ? entree.libelleCourt ?? entree.libelle : entree.libelle}
                titre={entree.libelle}
                testId={`lateral-${entree.cle}`}
                tailleIcone={tablette ? 22 : 20}
                onChoisir={onChoisir}
              />
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
