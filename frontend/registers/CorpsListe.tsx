// Body of a module's list: the selection bar (statement, print and, for roles that may
// delete, grouped delete), then the reading state, the empty and
// no-result texts, or the wide or narrow list itself.
import type { FicheModule } from "../data/index.ts";
import { ListeEtroite } from "./ListeEtroite.tsx";
import { ListeLarge, type AlignementListe, type ProprietesListe } from "./ListeLarge.tsx";
import type { EtatLecture } from "./useFichesModule.ts";

export interface ProprietesCorpsListe {
  liste: ProprietesListe;
  lecture: EtatLecture;
  /** Records of the module before search and filter. */
  nombreTotal: number;
  large: boolean;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onSupprimerSelection: () => void;
  /** The statement of the selected shown records: in the viewer, or printed directly. */
  onApercuSelection: (fiches: FicheModule[]) => void;
  onImprimerSelection: (fiches: FicheModule[]) => void;
  alignement: AlignementListe;
  onAjouter: () => void;
  onEffacerFiltres: () => void;
  onReessayer: () => void;
  onModifier: (fiche: FicheModule) => void;
  onActions: (fiche: FicheModule) => void;
}

function Contenu(p: ProprietesCorpsListe) {
  const { module } = p.liste;
  if (p.lecture === "chargement") return <div className="okavix-vide">Chargement des données locales...</div>;
  if (p.lecture === "echec" && p.nombreTotal === 0) {
    // The banner says why; an empty-module text here would suggest the records are gone.
    return (
      <div className="okavix-vide">
        <button type="button" className="okavix-btn" onClick={p.onReessayer}>
          Réessayer
        </button>
      </div>
    );
  }
  if (p.nombreTotal === 0) {
    return (
      <div className="okavix-vide">
        <p>Aucun élément enregistré dans {module.nom}.</p>
        {p.peutEcrire && (
          <button type="button" className="okavix-btn okavix-btn-primaire" onClick={p.onAjouter}>
            Créer le premier élément
          </button>
        )}
      </div>
    );
  }
  if (p.liste.fiches.length === 0) {
    return (
      <div className="okavix-vide">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" className="okavix-btn" onClick={p.onEffacerFiltres}>
          Effacer les filtres
        </button>
      </div>
    );
  }
  return p.large ? (
    <ListeLarge {...p.liste} peutEcrire={p.peutEcrire} onModifier={p.onModifier} alignement={p.alignement} />
  ) : (
    <ListeEtroite {...p.liste} onActions={p.onActions} />
  );
}

export function CorpsListe(p: ProprietesCorpsListe) {
  const { selection, fiches } = p.liste;
  // Selected ids hidden by the search stay selected: statements cover the shown ones only.
  const selectionAffichee = fiches.filter((f) => selection.has(f.id));
  const n = selectionAffichee.length;
  return (
    <>
      {selection.size > 0 && (
        <div className="okavix-barre-selection">
          {p.peutSupprimer && (
            <button type="button" className="okavix-btn okavix-btn-destructif" onClick={p.onSupprimerSelection}>
              Supprimer ({selection.size})
            </button>
          )}
          <button
            type="button"
            className="okavix-btn"
            data-testid={`apercu-selection-${p.liste.module.id}`}
            disabled={n === 0}
            onClick={() => p.onApercuSelection(selectionAffichee)}
          >
            PDF / Imprimer la sélection ({n})
          </button>
          <button type="button" className="okavix-btn" disabled={n === 0} onClick={() => p.onImprimerSelection(selectionAffichee)}>
            Imprimer
          </button>
          <span className="okavix-muted">{n} affiché(s)</span>
        </div>
      )}
      <Contenu {...p} />
    </>
  );
}
