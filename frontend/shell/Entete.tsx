/** The main header: back (tablet), menu or side-bar toggle, logos and title; theme, settings and lock. */
import { useLayoutEffect, useRef } from "react";
import { APPLICATION } from "../config/index.ts";
import { Icone } from "../commun/Icone.tsx";
import { LogoApplication, LogoEditeur } from "../commun/Logos.tsx";
import { ajusterTitre, AJUSTEMENT_ENTETE, relacherTitre } from "../commun/ajustementTitre.ts";
import type { Disposition } from "./appareil.ts";
import { ID_BARRE_LATERALE } from "./BarreLaterale.tsx";
import { idTiroir } from "./PanneauMenu.tsx";
import type { Theme } from "./theme.ts";

interface Props {
  disposition: Disposition;
  afficherRetour: boolean;
  barreLateraleRepliee: boolean;
  tiroirModulesOuvert: boolean;
  theme: Theme;
  afficherParametres: boolean;
  collaborateur: boolean;
  identifiant: string;
  onRetour(): void;
  onMenu(): void;
  onBasculerBarreLaterale(): void;
  onTheme(): void;
  onParametres(): void;
  onVerrouiller(): void;
}

export function Entete(props: Props) {
  const { disposition } = props;
  const titre = useRef<HTMLSpanElement>(null);

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    if (disposition !== "telephone") {
      relacherTitre(element);
      return;
    }
    const ajuster = () => ajusterTitre(element, AJUSTEMENT_ENTETE);
    ajuster();
    window.addEventListener("resize", ajuster);
    return () => window.removeEventListener("resize", ajuster);
  }, [disposition]);

  const libelleVerrou = props.collaborateur ? "Déconnecter la session Wi-Fi" : "Verrouiller la session";
  const infobulleVerrou = `${props.collaborateur ? "Déconnexion" : "Verrouiller"} (${props.identifiant})`;

  return (
    <header className="okavix-header okavix-no-print" data-testid="entete">
      <div className="okavix-header-gauche">
        {disposition === "tablette" && props.afficherRetour && (
          <button type="button" className="okavix-btn okavix-btn-entete" onClick={props.onRetour} data-testid="entete-retour">
            <Icone nom="chevron-gauche" taille={18} />
            <span>Retour</span>
          </button>
        )}
        {disposition !== "bureau" ? (
          <button
            type="button"
            className={props.tiroirModulesOuvert ? "okavix-btn okavix-btn-entete okavix-actif" : "okavix-btn okavix-btn-entete"}
            aria-label="Modules"
            aria-expanded={props.tiroirModulesOuvert}
            aria-controls={props.tiroirModulesOuvert ? idTiroir("modules") : undefined}
            onClick={props.onMenu}
            data-testid="entete-menu"
          >
            <Icone nom="menu" taille={20} />
            {disposition === "tablette" && <span>Modules</span>}
          </button>
        ) : (
          <button
            type="button"
            className="okavix-btn okavix-btn-entete"
            aria-expanded={!props.barreLateraleRepliee}
            aria-controls={props.barreLateraleRepliee ? undefined : ID_BARRE_LATERALE}
            onClick={props.onBasculerBarreLaterale}
            data-testid="entete-basculer-menu"
          >
            <Icone nom="menu" taille={18} />
            <span>{props.barreLateraleRepliee ? "Afficher menu" : "Masquer menu"}</span>
          </button>
        )}
        <LogoApplication taille={disposition === "telephone" ? 30 : 36} />
        {disposition === "bureau" && <LogoEditeur hauteur={26} />}
        <span ref={titre} className="okavix-header-titre" data-testid="entete-titre">
          {APPLICATION.nom}
        </span>
      </div>
      <div className="okavix-header-droite">
        {disposition !== "telephone" && (
          <button
            type="button"
            className="okavix-btn okavix-btn-entete okavix-btn-icone"
            aria-label={props.theme === "clair" ? "Mode sombre" : "Mode clair"}
            title={props.theme === "clair" ? "Mode sombre" : "Mode clair"}
            onClick={props.onTheme}
            data-testid="entete-theme"
          >
            <Icone nom={props.theme === "clair" ? "mode-sombre" : "mode-clair"} taille={20} />
          </button>
        )}
        {disposition !== "telephone" && props.afficherParametres && (
          <button type="button" className="okavix-btn okavix-btn-entete okavix-btn-icone" aria-label="Paramètres" title="Paramètres" onClick={props.onParametres} data-testid="entete-parametres">
            <Icone nom="parametres" taille={20} />
          </button>
        )}
        <button type="button" className="okavix-btn okavix-btn-entete okavix-btn-verrou" aria-label={libelleVerrou} title={infobulleVerrou} onClick={props.onVerrouiller} data-testid="entete-verrouiller">
          <Icone nom="cadenas" taille={20} />
          {disposition === "bureau" && <span>{libelleVerrou}</span>}
        </button>
      </div>
    </header>
  );
}
