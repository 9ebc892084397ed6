/** Logo, signature and stamp: import, print flag and a small preview of each. */
import type { ChangeEvent } from "react";
import type { Structure } from "../data/structure.ts";
import { VISUELS, type Visuel } from "./identite.ts";

interface Props {
  structure: Structure;
  onImporter(visuel: Visuel, fichier: File): void;
  onCocher(visuel: Visuel, coche: boolean): void;
  onManuscrit(): void;
}

/** Accepted by the picker; only a hint, the file is decoded anyway. */
const TYPES_IMAGE = "image/png,image/jpeg,image/webp";

export function SectionVisuels({ structure, onImporter, onCocher, onManuscrit }: Props) {
  const choisir = (visuel: Visuel) => (evenement: ChangeEvent<HTMLInputElement>) => {
    const champ = evenement.currentTarget;
    const fichier = champ.files?.[0];
    champ.value = "";
    if (fichier) onImporter(visuel, fichier);
  };
  return (
    <section className="okavix-card okavix-parametres-section" data-testid="parametres-section-visuels">
      <h2 className="okavix-section-titre">Logo, signature et cachet client sur vos documents A4 (UNI-17)</h2>
      {VISUELS.map((visuel) => {
        const image = structure[visuel.image];
        return (
          <div key={visuel.id} className="okavix-parametres-visuel">
            <label className="okavix-btn okavix-parametres-import">
              {visuel.importer}
              <input type="file" accept={TYPES_IMAGE} data-testid={`parametres-import-${visuel.id}`} onChange={choisir(visuel)} />
            </label>
            <label className="okavix-parametres-case">
              <input type="checkbox" checked={structure[visuel.drapeau]} data-testid={`parametres-case-${visuel.id}`} onChange={(e) => onCocher(visuel, e.target.checked)} />
              <span>{visuel.cocher}</span>
            </label>
            {image && <img className="okavix-parametres-apercu" src={image} alt={visuel.importer} height={34} data-testid={`parametres-apercu-${visuel.id}`} />}
          </div>
        );
      })}
      <button type="button" className="okavix-btn" data-testid="parametres-manuscrit" onClick={onManuscrit}>
        Retour au manuscrit
      </button>
    </section>
  );
}
