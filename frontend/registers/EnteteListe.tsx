// Heading of a module's list: name, count line and the tools (CSV import and export), which
// narrow screens fold into an "Outils" drawer.
import type { ChangeEvent } from "react";
import type { ModuleDefinition } from "../config/index.ts";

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
        <button type="button" className="okavix-btn" data-testid="btn-outils-mobile" aria-expanded={p.outilsOuverts} onClick={p.onBasculerOutils}>
          Outils {p.outilsOuverts ? "▴" : "▾"}
        </button>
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
        </div>
      )}
    </div>
  );
}
