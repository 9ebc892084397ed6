/**
 * A drawer: its bar ("Retour", title, "Fermer") and its sections of entries. It holds the keyboard
 * while open, as the veil over the page says: the focus moves in, Tab stays inside, Escape closes
 * it and the focus goes back to the button that opened it.
 */
import { useRef } from "react";
import { Icone } from "../commun/Icone.tsx";
import { useFocusDialogue } from "../commun/focusDialogue.ts";
import { BoutonEntree } from "./BoutonEntree.tsx";
import { entreeActive, type EntreeMenu, type SectionMenu } from "./menus.ts";
import type { Ecran } from "./navigation.ts";

interface Props {
  cote: "modules" | "plus";
  titre: string;
  etiquette: string;
  sections: SectionMenu[];
  ecran: Ecran;
  moduleId: string;
  onChoisir(entree: EntreeMenu): void;
  onFermer(): void;
}

/** The drawer's element id, for the `aria-controls` of the button that opens it. */
export const idTiroir = (cote: Props["cote"]) => `okavix-tiroir-${cote}`;

export function PanneauMenu({ cote, titre, etiquette, sections, ecran, moduleId, onChoisir, onFermer }: Props) {
  const panneau = useRef<HTMLElement>(null);
  useFocusDialogue(panneau, { onEchap: onFermer });
  return (
    <>
      <div className="okavix-menu-voile" onClick={onFermer} aria-hidden="true" />
      <nav ref={panneau} id={idTiroir(cote)} className={`okavix-menu-panel okavix-menu-panel-${cote}`} aria-label={etiquette} data-testid={`tiroir-${cote}`}>
        <div className="okavix-menu-barre">
          <button type="button" className="okavix-btn okavix-btn-discret" onClick={onFermer} data-testid={`tiroir-${cote}-retour`}>
            <Icone nom="chevron-gauche" taille={18} />
            <span>Retour</span>
          </button>
          <strong className="okavix-menu-titre">{titre}</strong>
          <button type="button" className="okavix-btn okavix-btn-discret" onClick={onFermer} data-testid={`tiroir-${cote}-fermer`}>
            <span>Fermer</span>
            <Icone nom="fermer" taille={18} />
          </button>
        </div>
        <div className="okavix-menu-corps">
          {sections
            .filter((section) => section.entrees.length > 0)
            .map((section) => (
              <section key={section.titre} className="okavix-menu-section">
                <h2 className="okavix-menu-section-titre">{section.titre}</h2>
                <ul>
                  {section.entrees.map((entree) => {
                    const actif = entreeActive(entree, ecran, moduleId);
                    return (
                      <li key={entree.cle}>
                        <BoutonEntree
                          entree={entree}
                          classe="okavix-menu-entree"
                          actif={actif}
                          pageCourante={actif}
                          testId={`tiroir-${cote}-${entree.cle}`}
                          tailleIcone={20}
                          onChoisir={onChoisir}
                        />
                      </li>
                    );
                  })}
                </ul>
              </section>
            ))}
        </div>
      </nav>
    </>
  );
}
