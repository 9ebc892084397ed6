/**
 * The one modal frame of the application: a veil over the page and a sheet announced as a modal
 * dialog. Every dialog draws its content inside it.
 */
import type { ReactNode } from "react";

interface Props {
  /** Accessible name of the dialog. */
  etiquette: string;
  /** Id of the element that describes the dialog, when there is one. */
  descriptionId?: string;
  /** Extra class of the sheet (e.g. a bottom sheet). */
  classeFeuille?: string;
  testIdVoile?: string;
  testId?: string;
  /** A press on the veil outside the sheet closes the dialog, when given. */
  onFermer?: () => void;
  children: ReactNode;
}

export function Modale({ etiquette, descriptionId, classeFeuille, testIdVoile, testId, onFermer, children }: Props) {
  return (
    <div className="okavix-modal-backdrop" data-testid={testIdVoile} onClick={onFermer}>
      <div
        className={classeFeuille ? `okavix-modal-sheet ${classeFeuille}` : "okavix-modal-sheet"}
        role="dialog"
        aria-modal="true"
        aria-label={etiquette}
        aria-describedby={descriptionId}
        data-testid={testId}
        onClick={onFermer ? (evenement) => evenement.stopPropagation() : undefined}
      >
        {children}
      </div>
    </div>
  );
}
