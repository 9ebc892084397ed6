/** The home dashboard: title and session line, sample loading, synthesis report, counts and quick access to modules. */
import { useState } from "react";
import { paysParCode, type ModuleDefinition } from "../config/index.ts";
import { libelleRole, type Permissions } from "../access/roles.ts";
import type { Compte } from "../access/compte.ts";
import { Icone } from "../commun/Icone.tsx";
import type { Structure } from "../data/structure.ts";
import { DocumentVisualise, type OptionsDocument } from "../documents/index.ts";
import type { ComptesParModule } from "./services.ts";
import { CarteVersionInstallee } from "../updates/coquille.ts";
import { chargerFichesSynthese, composerSynthese, NOM_BASE_SYNTHESE, type FichesParModule } from "./synthese.ts";

interface Props {
  modules: readonly ModuleDefinition[];
  structure: Structure;
  compte: Compte;
  permissions: Permissions;
  telephone: boolean;
  collaborateur: boolean;
  /** A colleague's browser: whether the last exchange with the owner device succeeded. */
  enLigne?: boolean;
  comptes: ComptesParModule;
  genererExemples?: () => Promise<unknown>;
  /** The records the synthesis report counts (the local registers by default). */
  chargerFiches?: () => Promise<FichesParModule>;
  onOuvrirModule(moduleId: string): void;
  /** Opens the help screen ("Guide interactif"); absent where it cannot be opened. */
  onOuvrirAide?: () => void;
  /** The newly installed version whose welcome card is still to be acknowledged. */
  bienvenue?: { version: string; onLireJournal(): void; onFermer(): void };
}

export function TableauDeBord(props: Props) {
  const { modules, structure, compte, telephone, comptes } = props;
  const [chargement, setChargement] = useState(false);
  const [erreurExemples, setErreurExemples] = useState("");
  const [synthese, setSynthese] = useState<OptionsDocument | null>(null);
  const total = modules.reduce((somme, module) => somme + (comptes[module.id] ?? 0), 0);
  const informations = [paysParCode(structure.paysCode).nom, structure.devise, `Session : ${compte.nom_complet} (${libelleRole(compte.role)})`];
  const exemplesPossibles = total === 0 && !props.collaborateur && props.permissions.peutEcrire && props.genererExemples;

  const chargerExemples = async () => {
    if (!props.genererExemples || chargement) return;
    setChargement(true);
    setErreurExemples("");
    try {
      await props.genererExemples();
    } catch (cause) {
      setErreurExemples(`Chargement des exemples impossible : ${cause instanceof Error ? cause.message : String(cause)}`);
    } finally {
      setChargement(false);
    }
  };

  const ouvrirSynthese = async () => {
    const fiches = await (props.chargerFiches ?? chargerFichesSynthese)();
    setSynthese(composerSynthese(modules, fiches, structure, props.collaborateur));
  };

  return (
    <div className="okavix-accueil" data-testid="ecran-accueil">
      <section className="okavix-accueil-tete">
        <h1 className="okavix-accueil-titre" data-testid="accueil-titre">
          Tableau de bord — {structure.nomOrganisme}
        </h1>
        {telephone ? (
          <ul className="okavix-puces" data-testid="accueil-infos">
            {informations.map((info) => (
              <li key={info} className="okavix-puce">
                {info}
              </li>
            ))}
          </ul>
        ) : (
          <p className="okavix-accueil-infos" data-testid="accueil-infos">
            {informations.join(" · ")}
          </p>
        )}
        <div className="okavix-accueil-actions">
          {exemplesPossibles && (
            <button type="button" className="okavix-btn okavix-btn-primaire" onClick={chargerExemples} disabled={chargement} data-testid="charger-exemples-accueil">
              <Icone nom="ajouter" taille={18} />
              <span>Charger des exemples (5 modules)</span>
            </button>
          )}
          <button type="button" className="okavix-btn" onClick={() => void ouvrirSynthese()} data-testid="accueil-synthese">
            <Icone nom="document" taille={18} />
            <span>Rapport PDF / Imprimer la synthèse</span>
          </button>
          {props.onOuvrirAide && (
            <button type="button" className="okavix-btn" onClick={props.onOuvrirAide} data-testid="accueil-guide">
              <Icone nom="aide" taille={18} />
              <span>Guide interactif</span>
            </button>
          )}
        </div>
        {erreurExemples && (
          <p className="okavix-message-erreur" role="alert" data-testid="accueil-erreur-exemples">
            {erreurExemples}
          </p>
        )}
      </section>

      {props.bienvenue && <CarteVersionInstallee {...props.bienvenue} />}

      <section className="okavix-indicateurs" aria-label="Indicateurs">
        <div className="okavix-card okavix-indicateur">
          <span className="okavix-indicateur-libelle">Total enregistrements</span>
          <strong className="okavix-indicateur-valeur" data-testid="accueil-total">
            {total}
          </strong>
        </div>
        <div className="okavix-card okavix-indicateur">
          <span className="okavix-indicateur-libelle">Modules intégrés</span>
          <strong className="okavix-indicateur-valeur" data-testid="accueil-nb-modules">
            {modules.length}
          </strong>
        </div>
        {props.collaborateur && (
          <div className="okavix-card okavix-indicateur">
            <span className="okavix-indicateur-libelle">Mode collaborateur</span>
            <strong className="okavix-indicateur-valeur okavix-indicateur-texte" data-testid="accueil-mode-collaborateur">
              {props.enLigne ? "Wi-Fi synchronisé" : "Hors ligne"}
            </strong>
          </div>
        )}
      </section>

      <section className="okavix-acces-rapide">
        <h2 className="okavix-section-titre">Accès rapide aux cinq modules</h2>
        <div className="okavix-acces-rapide-grille">
          {modules.map((module) => (
            <button key={module.id} type="button" className="okavix-card okavix-acces-module" onClick={() => props.onOuvrirModule(module.id)} data-testid={`acces-rapide-${module.id}`}>
              <span className="okavix-acces-module-icone">
                <Icone nom={module.icone} taille={24} />
              </span>
              <span className="okavix-acces-module-nom">{telephone ? module.nomCourt : module.nom}</span>
              <span className="okavix-badge okavix-badge-gris" data-testid={`compte-${module.id}`}>
                {comptes[module.id] ?? 0}
              </span>
            </button>
          ))}
        </div>
      </section>
      {synthese && (
        <DocumentVisualise options={synthese} orientationInitiale="portrait" typeDocument="fiche" nomBase={NOM_BASE_SYNTHESE} onFermer={() => setSynthese(null)} />
      )}
    </div>
  );
}
