// The orientation choice shown before printing or exporting: two radio buttons.
import { libelleOrientationCourt } from "./geometrie.ts";
import { ORIENTATIONS_PAR_DEFAUT, type TypeOrientation } from "./orientation.ts";
import type { Orientation } from "./types.ts";

interface Props {
  /** Element identifiers are "{prefixe}-selecteur", "{prefixe}-portrait" and "{prefixe}-landscape". */
  prefixe: string;
  type: TypeOrientation;
  valeur: Orientation;
  /** Without the recommendation hint. */
  compact?: boolean;
  onChange(orientation: Orientation): void;
}

const ORIENTATIONS: readonly Orientation[] = ["portrait", "landscape"];

export function SelecteurOrientation({ prefixe, type, valeur, compact = false, onChange }: Props) {
  return (
    <div
      className="okavix-selecteur-orientation"
      role="radiogroup"
      aria-label="Orientation du document A4 (impression et PDF)"
      data-testid={`${prefixe}-selecteur`}
    >
      <span className="okavix-selecteur-orientation-legende">Orientation :</span>
      {ORIENTATIONS.map((orientation) => (
        <button
          key={orientation}
          type="button"
          role="radio"
          aria-checked={valeur === orientation}
          className={valeur === orientation ? "okavix-btn actif" : "okavix-btn"}
          data-testid={`${prefixe}-${orientation}`}
          onClick={() => onChange(orientation)}
        >
          {libelleOrientationCourt(orientation)}
        </button>
      ))}
      {!compact && (
        <span className="okavix-texte-attenue">(Recommandé : {libelleOrientationCourt(ORIENTATIONS_PAR_DEFAUT[type])})</span>
      )}
    </div>
  );
}
