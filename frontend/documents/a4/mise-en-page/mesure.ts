// Text measured as pdfmake lays it out: Roboto advance widths, lines filled word by word with the
// trailing spaces left out, a word wider than the line broken where it overflows, "\n" a new line.
// Break opportunities are taken at spaces only (pdfmake also breaks after hyphens), so a count of
// lines may be one too many, never one too few: a page planned from it never overflows.
import { ROBOTO, type MetriquesPolice } from "./metriques-roboto.ts";

export interface Police {
  taille: number;
  gras?: boolean;
  /** pdfmake's `lineHeight` factor. */
  interligne?: number;
}

function metriques(gras: boolean | undefined): MetriquesPolice {
  return gras ? ROBOTO.gras : ROBOTO.normal;
}

export function largeurTexte(texte: string, police: Police): number {
  const m = metriques(police.gras);
  let total = 0;
  for (const caractere of texte) total += m.largeurs[caractere.codePointAt(0)!] ?? m.max;
  return total * police.taille;
}

/** The lines of one paragraph (no "\n"), as texts. */
function lignesParagraphe(paragraphe: string, largeurMax: number, police: Police): string[] {
  const mots = paragraphe.match(/\S+\s*/g) ?? [""];
  const lignes: string[] = [];
  let ligne = "";
  let largeur = 0;
  const fermer = () => {
    lignes.push(ligne);
    ligne = "";
    largeur = 0;
  };
  for (const mot of mots) {
    const sansEspace = mot.trimEnd();
    if (ligne !== "" && largeur + largeurTexte(sansEspace, police) > largeurMax) fermer();
    let reste = mot;
    // On an empty line, a word too wide is cut where it overflows (at least one character a line).
    while (ligne === "" && largeurTexte(reste.trimEnd(), police) > largeurMax && reste.trimEnd().length > 1) {
      let n = 1;
      while (n < reste.length && largeurTexte(reste.slice(0, n + 1), police) <= largeurMax) n++;
      ligne = reste.slice(0, n);
      fermer();
      reste = reste.slice(n);
    }
    ligne += reste;
    largeur += largeurTexte(reste, police);
  }
  if (ligne !== "" || lignes.length === 0) fermer();
  return lignes;
}

/** The lines of a text in a box `largeurMax` pt wide. */
export function lignesTexte(texte: string, largeurMax: number, police: Police): string[] {
  return texte.split("\n").flatMap((p) => lignesParagraphe(p, largeurMax, police));
}

export function hauteurLigne(police: Police): number {
  return police.taille * metriques(police.gras).interligne * (police.interligne ?? 1);
}

/** Height (pt) of a text in a box `largeurMax` pt wide. */
export function hauteurTexte(texte: string, largeurMax: number, police: Police): number {
  return lignesTexte(texte, largeurMax, police).length * hauteurLigne(police);
}
