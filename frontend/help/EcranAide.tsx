/**
 * The help screen: the guide to print or save, the tabs "Prise en main" and one per module of the
 * catalogue. Works without any network, for every role, also in a collaborator's browser.
 */
import { useState } from "react";
import { APPLICATION, EMETTEUR, type ModuleDefinition } from "../config/index.ts";
import { Icone } from "../commun/Icone.tsx";
import type { StructureDocument } from "../documents/index.ts";
import { CarteModuleAide } from "./CarteModuleAide.tsx";
import { ONGLET_DEMARRAGE, ongletsAide } from "./onglets.ts";
import { PriseEnMain } from "./PriseEnMain.tsx";
import { VisualiseurGuide } from "./VisualiseurGuide.tsx";
import "./aide.css";

export interface ProprietesEcranAide {
  modules: readonly ModuleDefinition[];
  structure: StructureDocument;
  onOuvrirModule(moduleId: string): void;
  /** Absent when the training screen cannot be opened. */
  onOuvrirFormation?: () => void;
  /** Absent where the update screen cannot be opened (a collaborator's browser). */
  onOuvrirMisesAJour?: () => void;
}

export function EcranAide(props: ProprietesEcranAide) {
  const { modules } = props;
  const [onglet, setOnglet] = useState(ONGLET_DEMARRAGE);
  const [guideOuvert, setGuideOuvert] = useState(false);
  const module = modules.find((m) => m.id === onglet);

  return (
    <div className="okavix-aide" data-testid="ecran-aide">
      <header className="okavix-aide-tete">
        <div>
          <h1>Aide interactive hors ligne — {APPLICATION.nom}</h1>
          <p className="okavix-texte-attenue">Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : {EMETTEUR.telephone}</p>
        </div>
        <div className="okavix-aide-actions">
          <button type="button" className="okavix-btn okavix-btn-primaire" data-testid="aide-guide-pdf" onClick={() => setGuideOuvert(true)}>
            Guide PDF / Imprimer
          </button>
          {props.onOuvrirFormation && (
            <button type="button" className="okavix-btn" data-testid="aide-ouvrir-formation" onClick={props.onOuvrirFormation}>
              Ouvrir la Formation
            </button>
          )}
        </div>
      </header>

      <div className="okavix-aide-onglets" role="tablist" aria-label="Rubriques de l'aide">
        {ongletsAide(modules).map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            aria-selected={o.id === onglet}
            className={o.id === onglet ? "okavix-btn okavix-btn-primaire" : "okavix-btn"}
            data-testid={`aide-onglet-${o.id}`}
            onClick={() => setOnglet(o.id)}
          >
            {o.icone && <Icone nom={o.icone} taille={18} />}
            {o.libelle}
          </button>
        ))}
      </div>

      <div role="tabpanel">
        {module ? <CarteModuleAide module={module} onOuvrirModule={props.onOuvrirModule} /> : <PriseEnMain onOuvrirMisesAJour={props.onOuvrirMisesAJour} />}
      </div>

      {guideOuvert && <VisualiseurGuide modules={modules} structure={props.structure} onFermer={() => setGuideOuvert(false)} />}
    </div>
  );
}
