/**
 * Fits a one-line title into its box on phones: shrink the font, then tighten the letter spacing,
 * then shrink a little more, at most 60 steps.
 */
export interface BornesAjustement {
  tailleDepart: number;
  tailleIntermediaire: number;
  tailleMin: number;
}

export const AJUSTEMENT_ENTETE: BornesAjustement = { tailleDepart: 16.5, tailleIntermediaire: 11.2, tailleMin: 10 };
export const AJUSTEMENT_CONNEXION: BornesAjustement = { tailleDepart: 20, tailleIntermediaire: 13.5, tailleMin: 13.5 };

type ElementMesurable = Pick<HTMLElement, "scrollWidth" | "clientWidth" | "style">;

const arrondi = (n: number) => Math.round(n * 1000) / 1000;

export function ajusterTitre(element: ElementMesurable, bornes: BornesAjustement): void {
  let taille = bornes.tailleDepart;
  let espacement = 0;
  const appliquer = () => {
    element.style.fontSize = `${arrondi(taille)}px`;
    element.style.letterSpacing = `${arrondi(espacement)}em`;
  };
  appliquer();
  for (let pas = 0; pas < 60 && element.scrollWidth > element.clientWidth + 0.5; pas += 1) {
    if (taille > bornes.tailleIntermediaire + 1e-9) taille = Math.max(bornes.tailleIntermediaire, taille - 0.4);
    else if (espacement > -0.04 + 1e-9) espacement = Math.max(-0.04, espacement - 0.005);
    else if (taille > bornes.tailleMin + 1e-9) taille = Math.max(bornes.tailleMin, taille - 0.3);
    else break;
    appliquer();
  }
}

/** Outside the phone layout the title keeps its CSS size. */
export function relacherTitre(element: Pick<HTMLElement, "style">): void {
  element.style.fontSize = "";
  element.style.letterSpacing = "";
}
