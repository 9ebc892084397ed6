/**
 * The one modal frame of the application: a veil over the page and a sheet announced as a modal
 * dialog. Every dialog draws its content inside it, and gets its keyboard handling from it.
 */
import { useRef, type ReactNode } from "react";
import { useFocusDialogue } from "./focusDialogue.ts";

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
  /** Escape closes the dialog through this; without it the dialog handles Escape itself. */
  onEchap?: () => void;
  children: ReactNode;
}

export function Modale({ etiquette, descriptionId, classeFeuille, testIdVoile, testId, onFermer, onEchap, children }: Props) {
  const feuille = useRef<HTMLDivElement>(null);
  useFocusDialogue(feuille, { onEchap });
  return (
    <div className="okavix-modal-backdrop" data-testid={testIdVoile} onClick={onFermer}>
      <div
        ref={feuille}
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
