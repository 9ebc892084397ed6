// Read-only record sheet: heading, version, status badge and every field in a grid where
// long items take a full row.
import { champStatut, estVide, type ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { SelecteurOrientation, formaterValeurChamp, libellesFormulaire, type Orientation } from "../documents/index.ts";
import { BadgeStatut } from "./Badge.tsx";
import { itemLong, pleinesLignes } from "./grilleFiche.ts";

export interface ProprietesFicheLecture {
  module: ModuleDefinition;
  fiche: FicheModule;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onModifier: () => void;
  onSupprimer: () => void;
  onRecapitulatif: () => void;
  orientation: Orientation;
  onOrientation: (orientation: Orientation) => void;
  /** Prints the record sheet directly. */
  onImprimer: () => void;
  /** Opens the record sheet in the viewer. */
  onApercu: () => void;
}

export function FicheLecture(p: ProprietesFicheLecture) {
  const { module, fiche } = p;
  const libelles = libellesFormulaire(module.champs, p.devise);
  const statut = champStatut(module);
  const premiere = fiche[module.colonnes[0]];
  const titre = premiere !== undefined && String(premiere) !== "" ? String(premiere) : fiche.id.slice(0, 8);
  const affichages = module.champs.map((c) => formaterValeurChamp(c, fiche[c.cle], p.devise));
  const pleines = pleinesLignes(module.champs.map((c, i) => itemLong(c.type, affichages[i])));
  return (
    <section className="okavix-fiche okavix-card" data-testid={`fiche-${module.id}`}>
      <div className="okavix-fiche-entete">
        <div>
          <h1>
            Fiche {module.objetCentral} — {titre}
          </h1>
          <div className="okavix-muted">Version {String(fiche.version_enregistrement ?? 1)}</div>
        </div>
        {statut && <BadgeStatut statut={fiche[statut.cle]} />}
      </div>
      <dl className="okavix-fiche-grille">
        {module.champs.map((c, i) => (
          <div key={c.cle} className={`okavix-fiche-item${pleines[i] ? " pleine" : ""}`}>
            <dt>{libelles[c.cle].label}</dt>
            <dd>{c.type === "statut" && !estVide(fiche[c.cle]) ? <BadgeStatut statut={fiche[c.cle]} /> : affichages[i]}</dd>
          </div>
        ))}
      </dl>
      <div className="okavix-fiche-actions">
        {p.peutSupprimer && (
          <button type="button" className="okavix-btn okavix-btn-destructif" data-testid={`supprimer-fiche-${module.id}`} onClick={p.onSupprimer}>
            Supprimer
          </button>
        )}
        {p.peutEcrire && (
          <button type="button" className="okavix-btn okavix-btn-primaire" data-testid={`modifier-fiche-${module.id}`} onClick={p.onModifier}>
            Modifier
          </button>
        )}
        <SelecteurOrientation prefixe="orientation-fiche" type="fiche" valeur={p.orientation} compact onChange={p.onOrientation} />
        <button type="button" className="okavix-btn" data-testid={`whatsapp-${module.id}`} onClick={p.onRecapitulatif}>
          WhatsApp
        </button>
        <button type="button" className="okavix-btn" data-testid={`imprimer-${module.id}`} onClick={p.onImprimer}>
          <img className="okavix-icone" src="icones/imprimer.svg" alt="" width={16} height={16} />
          Imprimer
        </button>
        <button type="button" className="okavix-btn" data-testid={`pdf-${module.id}`} onClick={p.onApercu}>
          <img className="okavix-icone" src="icones/apercu.svg" alt="" width={16} height={16} />
          Aperçu & PDF A4
        </button>
      </div>
    </section>
  );
}
