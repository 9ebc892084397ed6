/** A drawer: its bar ("Retour", title, "Fermer") and its sections of entries. */
import { Icone } from "../commun/Icone.tsx";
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

export function PanneauMenu({ cote, titre, etiquette, sections, ecran, moduleId, onChoisir, onFermer }: Props) {
  return (
    <>
      <div className="okavix-menu-voile" onClick={onFermer} aria-hidden="true" />
      <nav className={`okavix-menu-panel okavix-menu-panel-${cote}`} aria-label={etiquette} data-testid={`tiroir-${cote}`}>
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
