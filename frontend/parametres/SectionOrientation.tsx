/** Default orientation of printed and exported documents, per document type. */
import { SelecteurOrientation, type Orientation, type PreferencesOrientation } from "../documents/index.ts";

export type TypeOrientationReglable = "fiche" | "liste" | "vierge";

interface Props {
  preferences: PreferencesOrientation;
  onChoisir(type: TypeOrientationReglable, orientation: Orientation): void;
  onRetablir(): void;
}

const TYPES: ReadonlyArray<[TypeOrientationReglable, string]> = [
  ["fiche", "Fiches individuelles"],
  ["liste", "États récapitulatifs & tableaux"],
  ["vierge", "Fiches vierges terrain (PDF)"],
];

export function SectionOrientation({ preferences, onChoisir, onRetablir }: Props) {
  return (
    <section className="okavix-card okavix-parametres-section" data-testid="parametres-section-orientation">
      <h2 className="okavix-section-titre">Orientation par défaut des impressions et exports PDF</h2>
      <p>
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la modifier à tout moment juste
        avant d'imprimer ou d'exporter.
      </p>
      {TYPES.map(([type, libelle]) => (
        <div key={type} className="okavix-parametres-orientation">
          <strong>{libelle}</strong>
          <SelecteurOrientation prefixe={`parametres-orientation-${type}`} type={type} valeur={preferences[type]} onChange={(o) => onChoisir(type, o)} />
        </div>
      ))}
      <button type="button" className="okavix-btn" data-testid="parametres-orientations-retablir" onClick={onRetablir}>
        Rétablir les recommandations (Portrait / Paysage)
      </button>
    </section>
  );
}
