/**
 * A button that opens a menu of actions, with the keys people expect of one: opening puts the
 * focus on the first item (Up arrow on the button: the last); Up, Down, Home and End move among
 * the items; Escape closes and gives the focus back to the button; Tab closes and goes on to the
 * next control after the button (Shift+Tab: the one before). A press outside closes it.
 */
import { useCallback, useEffect, useId, useRef, useState, type KeyboardEvent, type RefObject } from "react";
import { elementsFocalisables } from "./focusDialogue.ts";

type Premier = "premier" | "dernier";

export interface MenuDeroulant {
  ouvert: boolean;
  /** Closes the menu; with `rendreFocus` the button takes the focus again. */
  fermer(rendreFocus: boolean): void;
  bouton: {
    ref: RefObject<HTMLButtonElement>;
    id: string;
    "aria-haspopup": "menu";
    "aria-expanded": boolean;
    "aria-controls": string | undefined;
    onClick(): void;
    onKeyDown(evenement: KeyboardEvent<HTMLElement>): void;
  };
  menu: {
    ref: RefObject<HTMLDivElement>;
    id: string;
    role: "menu";
    "aria-labelledby": string;
    onKeyDown(evenement: KeyboardEvent<HTMLElement>): void;
  };
}

/** The items that take the focus, in order (a disabled item is skipped). */
function items(menu: HTMLElement | null): HTMLElement[] {
  return menu ? [...menu.querySelectorAll<HTMLElement>('[role="menuitem"]:not([disabled])')] : [];
}

export function useMenuDeroulant(): MenuDeroulant {
  const [ouvert, setOuvert] = useState(false);
  const base = useId();
  const idBouton = `${base}-bouton`;
  const idMenu = `${base}-menu`;
  const bouton = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  // Where the focus goes once the menu is drawn.
  const focusAOuvrir = useRef<Premier>("premier");

  const ouvrir = (ou: Premier) => {
    focusAOuvrir.current = ou;
    setOuvert(true);
  };

  const fermer = useCallback((rendreFocus: boolean) => {
    setOuvert(false);
    if (rendreFocus) bouton.current?.focus();
  }, []);

  useEffect(() => {
    if (!ouvert) return;
    const liste = items(menu.current);
    (focusAOuvrir.current === "premier" ? liste[0] : liste[liste.length - 1])?.focus();
    const dehors = (evenement: PointerEvent) => {
      const cible = evenement.target as Node | null;
      if (cible && (menu.current?.contains(cible) || bouton.current?.contains(cible))) return;
      fermer(false);
    };
    document.addEventListener("pointerdown", dehors);
    return () => document.removeEventListener("pointerdown", dehors);
  }, [ouvert, fermer]);

  /** Tab leaves the menu for the control after (or before) its button, in the dialog or the page. */
  const sortirParTab = (arriere: boolean) => {
    const depart = bouton.current;
    fermer(true);
    if (!depart) return;
    const cadre = depart.closest<HTMLElement>('[role="dialog"]') ?? document.body;
    const suite = elementsFocalisables(cadre).filter((e) => !menu.current?.contains(e));
    const rang = suite.indexOf(depart);
    if (rang < 0 || suite.length === 0) return;
    suite[(rang + (arriere ? -1 : 1) + suite.length) % suite.length].focus();
  };

  const toucheMenu = (evenement: KeyboardEvent<HTMLElement>) => {
    const liste = items(menu.current);
    const rang = liste.indexOf(document.activeElement as HTMLElement);
    const aller = (i: number) => liste[(i + liste.length) % liste.length]?.focus();
    switch (evenement.key) {
      case "ArrowDown":
        aller(rang + 1);
        break;
      case "ArrowUp":
        aller(rang < 0 ? -1 : rang - 1);
        break;
      case "Home":
        aller(0);
        break;
      case "End":
        aller(-1);
        break;
      case "Escape":
        fermer(true);
        break;
      case "Tab":
        sortirParTab(evenement.shiftKey);
        break;
      default:
        return;
    }
    // Handled here: neither the page nor the dialog around acts on it as well.
    evenement.preventDefault();
    evenement.stopPropagation();
  };

  const toucheBouton = (evenement: KeyboardEvent<HTMLElement>) => {
    if (evenement.key !== "ArrowDown" && evenement.key !== "ArrowUp") return;
    evenement.preventDefault();
    ouvrir(evenement.key === "ArrowDown" ? "premier" : "dernier");
  };

  return {
    ouvert,
    fermer,
    bouton: {
      ref: bouton,
      id: idBouton,
      "aria-haspopup": "menu",
      "aria-expanded": ouvert,
      "aria-controls": ouvert ? idMenu : undefined,
      onClick: () => (ouvert ? fermer(false) : ouvrir("premier")),
      onKeyDown: toucheBouton,
    },
    menu: { ref: menu, id: idMenu, role: "menu", "aria-labelledby": idBouton, onKeyDown: toucheMenu },
  };
}
