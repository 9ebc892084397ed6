/** Device rules that do not depend on CSS: the phone flag and the on-screen keyboard flag. */

export type Disposition = "telephone" | "tablette" | "bureau";

export const LARGEUR_MAX_TELEPHONE = 639;
export const LARGEUR_MIN_BUREAU = 1024;

/** Phone when narrow, or a coarse pointer in a short, not-too-wide window (a phone held sideways). */
export function estTelephone(largeur: number, hauteur: number, pointeurGrossier: boolean): boolean {
  return largeur <= LARGEUR_MAX_TELEPHONE || (pointeurGrossier && hauteur <= 500 && largeur <= 920);
}

export function disposition(largeur: number, hauteur: number, pointeurGrossier: boolean): Disposition {
  if (estTelephone(largeur, hauteur, pointeurGrossier)) return "telephone";
  return largeur >= LARGEUR_MIN_BUREAU ? "bureau" : "tablette";
}

const TYPES_SANS_CLAVIER = new Set(["checkbox", "radio", "range", "file", "button", "submit", "reset", "color", "image"]);

/** Whether the focused element brings up the on-screen keyboard. */
export function elementAvecClavier(element: Element | null): boolean {
  if (!element) return false;
  const balise = element.tagName;
  if (balise === "TEXTAREA" || balise === "SELECT") return true;
  if (balise !== "INPUT") return false;
  return !TYPES_SANS_CLAVIER.has(((element as HTMLInputElement).type || "text").toLowerCase());
}

/** The keyboard rule, only below 640 px wide. */
export function clavierOuvert(etat: { largeur: number; hauteurFenetre: number; hauteurVisible: number | null; focus: Element | null }): boolean {
  if (etat.largeur > LARGEUR_MAX_TELEPHONE) return false;
  if (etat.hauteurVisible !== null && etat.hauteurVisible < etat.hauteurFenetre * 0.78) return true;
  return elementAvecClavier(etat.focus);
}
