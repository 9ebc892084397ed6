/** The side bar of tablets (icons and short labels) and desktops (full labels, collapsible). */
import { Icone } from "../commun/Icone.tsx";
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

export function BarreLaterale({ entrees, disposition, ecran, moduleId, onChoisir }: Props) {
  return (
    <nav className="okavix-sidebar okavix-no-print" aria-label="Navigation principale" data-testid="barre-laterale">
      <ul>
        {entrees.map((entree) => {
          const actif = entreeActive(entree, ecran, moduleId);
          const libelle = disposition === "tablette" ? entree.libelleCourt ?? entree.libelle : entree.libelle;
          return (
            <li key={entree.cle}>
              <button
                type="button"
                className={actif ? "okavix-sidebar-entree okavix-actif" : "okavix-sidebar-entree"}
                aria-current={actif ? "page" : undefined}
                title={entree.libelle}
                onClick={() => onChoisir(entree)}
                data-testid={`lateral-${entree.cle}`}
              >
                <Icone nom={entree.icone} taille={disposition === "tablette" ? 22 : 20} />
                <span>{libelle}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
