/**
 * Keyboard handling shared by every dialog: focus moves into the dialog when it opens, Tab and
 * Shift+Tab stay inside it, Escape asks it to close (when it can), and focus goes back to the
 * element that opened it. Only the dialog opened last answers the keyboard.
 */
import { useEffect, useRef, useState, type RefObject } from "react";

const FOCALISABLES = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "summary",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

/** The elements of `racine` that Tab reaches, in document order, leaving out hidden ones. */
export function elementsFocalisables(racine: HTMLElement): HTMLElement[] {
  return [...racine.querySelectorAll<HTMLElement>(FOCALISABLES)].filter(
    (e) => e.tabIndex >= 0 && !e.closest("[hidden],[inert],[aria-hidden='true']") && (e.getClientRects().length > 0 || !estMiseEnPageReelle()),
  );
}

/** jsdom lays nothing out: there, every element counts as shown. */
function estMiseEnPageReelle(): boolean {
  return document.documentElement.getClientRects().length > 0;
}

/** Open dialogs, the last opened at the end. */
const pile: object[] = [];

export interface OptionsFocusDialogue {
  /** Escape closes the dialog through this; without it the dialog handles Escape itself. */
  onEchap?: () => void;
  /** The element that takes the focus at opening, instead of the first control. */
  focusInitial?: RefObject<HTMLElement | null>;
}

export function useFocusDialogue(dialogue: RefObject<HTMLElement | null>, options: OptionsFocusDialogue = {}): void {
  const echap = useRef(options.onEchap);
  echap.current = options.onEchap;
  const initial = options.focusInitial;
  // Read while rendering, before a child's own effect moves the focus into the dialog.
  const [ouvreur] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));

  useEffect(() => {
    const jeton = {};
    pile.push(jeton);
    const racine = dialogue.current;
    // A dialog that moved the focus inside itself already (its own first field) keeps it.
    if (racine && !racine.contains(document.activeElement)) {
      const cible = initial?.current ?? elementsFocalisables(racine)[0] ?? racine;
      if (cible === racine && racine.tabIndex < 0) racine.tabIndex = -1;
      cible.focus();
    }

    const touche = (evenement: KeyboardEvent) => {
      if (pile[pile.length - 1] !== jeton || !dialogue.current) return;
      if (evenement.key === "Escape" && echap.current) {
        evenement.preventDefault();
        evenement.stopPropagation();
        echap.current();
        return;
      }
      if (evenement.key !== "Tab") return;
      const elements = elementsFocalisables(dialogue.current);
      if (elements.length === 0) {
        evenement.preventDefault();
        return;
      }
      const premier = elements[0];
      const dernier = elements[elements.length - 1];
      const actif = document.activeElement;
      const dedans = actif instanceof Node && dialogue.current.contains(actif);
      if (evenement.shiftKey && (actif === premier || !dedans)) {
        evenement.preventDefault();
        dernier.focus();
      } else if (!evenement.shiftKey && (actif === dernier || !dedans)) {
        evenement.preventDefault();
        premier.focus();
      }
    };
    document.addEventListener("keydown", touche);
    return () => {
      document.removeEventListener("keydown", touche);
      pile.splice(pile.indexOf(jeton), 1);
      // Back to the opener, unless it left the page or the focus already went somewhere else.
      const ici = document.activeElement;
      const focusPerdu = ici === null || ici === document.body || (racine !== null && racine.contains(ici)) || !ici.isConnected;
      if (ouvreur && ouvreur.isConnected && focusPerdu) ouvreur.focus();
    };
  }, [dialogue, initial, ouvreur]);
}
