// Search box, status filter and the "+" of a module's list.
import type { ChampDefinition, ModuleDefinition } from "../config/index.ts";
import { FILTRE_TOUS } from "./listeAffichee.ts";

export interface ProprietesBarreRecherche {
  module: ModuleDefinition;
  statut: ChampDefinition | undefined;
  recherche: string;
  filtreStatut: string;
  peutEcrire: boolean;
  onRecherche: (texte: string) => void;
  onFiltre: (statut: string) => void;
  onAjouter: () => void;
}

export function BarreRecherche(p: ProprietesBarreRecherche) {
  const { module } = p;
  return (
    <div className="okavix-recherche-barre">
      <input
        type="search"
        data-testid={`recherche-${module.id}`}
        placeholder="Rechercher…"
        aria-label={`Rechercher dans ${module.nom}`}
        value={p.recherche}
        onChange={(e) => p.onRecherche(e.target.value)}
      />
      {p.statut && (
        <select data-testid={`filtre-${module.id}`} aria-label="Filtrer par statut" value={p.filtreStatut} onChange={(e) => p.onFiltre(e.target.value)}>
          <option value={FILTRE_TOUS}>Tous</option>
          {(p.statut.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      )}
      {p.peutEcrire && (
        <button
          type="button"
          className="okavix-btn okavix-btn-primaire okavix-btn-ajouter"
          data-testid={`ajouter-${module.id}`}
          aria-label={`Ajouter ${module.objetCentral}`}
          onClick={p.onAjouter}
        >
          +
        </button>
      )}
    </div>
  );
}
