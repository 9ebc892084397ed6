// Body of a module's list: the grouped-delete bar, then the reading state, the empty and
// no-result texts, or the wide or narrow list itself.
import type { FicheModule } from "../data/index.ts";
import { ListeEtroite } from "./ListeEtroite.tsx";
import { ListeLarge, type ProprietesListe } from "./ListeLarge.tsx";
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
    <ListeLarge {...p.liste} peutEcrire={p.peutEcrire} onModifier={p.onModifier} />
  ) : (
    <ListeEtroite {...p.liste} onActions={p.onActions} />
  );
}

export function CorpsListe(p: ProprietesCorpsListe) {
  const { selection, fiches } = p.liste;
  const selectionAffichee = fiches.filter((f) => selection.has(f.id)).length;
  return (
    <>
      {selection.size > 0 && p.peutSupprimer && (
        <div className="okavix-barre-selection">
          <button type="button" className="okavix-btn okavix-btn-destructif" onClick={p.onSupprimerSelection}>
            Supprimer ({selection.size})
          </button>
          <span className="okavix-muted">{selectionAffichee} affiché(s)</span>
        </div>
      )}
      <Contenu {...p} />
    </>
  );
}
