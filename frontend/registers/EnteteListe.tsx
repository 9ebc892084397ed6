// Heading of a module's list: name, count line and the tools (CSV import and export, list
// statement orientation, alignment mode, list statement, blank entry form), which narrow
// screens fold into an "Outils" drawer beside a direct "PDF" button.
import type { ChangeEvent } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import { SelecteurOrientation, type Orientation } from "../documents/index.ts";

export interface ProprietesEnteteListe {
  module: ModuleDefinition;
  nombre: number;
  seulementExemples: boolean;
  peutEcrire: boolean;
  /** Wide screen: the tools are always shown. */
  large: boolean;
  outilsOuverts: boolean;
  onBasculerOutils: () => void;
  onImporter: (fichier: File | undefined) => void;
  onExporter: () => void;
  orientationListe: Orientation;
  onOrientationListe: (orientation: Orientation) => void;
  /** Customisations of the list's alignment, shown on the toggle when there are any. */
  nombreAlignements: number;
  alignementActif: boolean;
  onAlignement: () => void;
  /** Opens the list statement of the shown list in the viewer. */
  onEtat: () => void;
  onFicheVierge: () => void;
}

export function EnteteListe(p: ProprietesEnteteListe) {
  const { module } = p;
  function choisirFichier(e: ChangeEvent<HTMLInputElement>) {
    const fichier = e.target.files?.[0];
    // Cleared at once, so that the same file can be chosen again.
    e.target.value = "";
    p.onImporter(fichier);
  }
  return (
    <div className="okavix-module-entete">
      <div>
        <h1>{module.nom}</h1>
        <div className="okavix-muted" data-testid={`decompte-${module.id}`}>
          {p.nombre} {p.nombre <= 1 ? "élément" : "éléments"}
          {p.seulementExemples ? " (exemples)" : ""}
          {p.peutEcrire ? "" : " · Lecture seule"}
        </div>
      </div>
      {!p.large && (
        <div className="okavix-outils">
          <button type="button" className="okavix-btn" data-testid={`pdf-liste-mobile-${module.id}`} disabled={p.nombre === 0} onClick={p.onEtat}>
            PDF
          </button>
          <button type="button" className="okavix-btn" data-testid="btn-outils-mobile" aria-expanded={p.outilsOuverts} onClick={p.onBasculerOutils}>
            Outils {p.outilsOuverts ? "▴" : "▾"}
          </button>
        </div>
      )}
      {(p.large || p.outilsOuverts) && (
        <div className="okavix-outils">
          {p.peutEcrire && (
            <label className="okavix-btn">
              <img className="okavix-icone" src="icones/importer.svg" alt="" width={16} height={16} />
              Importer CSV
              <input
                type="file"
                accept=".csv,text/csv"
                data-testid={`csv-import-${module.id}`}
                className="okavix-fichier-cache"
                onChange={choisirFichier}
              />
            </label>
          )}
          <button type="button" className="okavix-btn" data-testid={`csv-export-${module.id}`} disabled={p.nombre === 0} onClick={p.onExporter}>
            <img className="okavix-icone" src="icones/exporter.svg" alt="" width={16} height={16} />
            CSV
          </button>
          <SelecteurOrientation prefixe="orientation-liste" type="liste" valeur={p.orientationListe} compact={!p.large} onChange={p.onOrientationListe} />
          <button
            type="button"
            className={p.alignementActif ? "okavix-btn actif" : "okavix-btn"}
            aria-pressed={p.alignementActif}
            data-testid={`alignement-cellules-${module.id}`}
            title="Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau"
            onClick={p.onAlignement}
          >
            Alignement{p.nombreAlignements > 0 ? ` (${p.nombreAlignements})` : ""}
          </button>
          <button type="button" className="okavix-btn" data-testid={`apercu-${module.id}`} disabled={p.nombre === 0} onClick={p.onEtat}>
            <img className="okavix-icone" src="icones/imprimer.svg" alt="" width={16} height={16} />
            PDF / Imprimer la liste
          </button>
          <button type="button" className="okavix-btn" data-testid={`fiche-vierge-${module.id}`} onClick={p.onFicheVierge}>
            Fiche vierge papier
          </button>
        </div>
      )}
    </div>
  );
}
