/** Separators that may dangle at the end of a shortened label. */
const SEPARATEURS_FINAUX = /(?:\s*(?:\.\.\.|[/&,:;…-]))+\s*$/u;

/** One final small word that means nothing once the label is cut after it. */
const MOT_VIDE_FINAL = /\s(?:au|aux|de|du|des|d'|d’|l'|l’|la|le|les|et|ou|en|à|pour|par|sur|avec)\s*$/iu;

/** Removes trailing separators, then one trailing stop word, then extra spaces. */
export function nettoyerFinLibelle(texte: string): string {
  return texte
    .replace(SEPARATEURS_FINAUX, "")
    .replace(MOT_VIDE_FINAL, "")
    .replace(/ {2,}/g, " ")
    .trim();
}

const LARGEURS: ReadonlyArray<readonly [string, number]> = [
  ["MW@#%", 0.9],
  ["ABCDEFGHIJKLMNOPQRSTUVWXYZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ", 0.66],
  ["mw", 0.76],
  ["il1!.,;:'’|()[] ", 0.31],
  ["frtj-/", 0.41],
];

/** Estimated width of a label in em, rounded to two decimals. */
export function estimerLargeurEm(texte: string): number {
  let total = 0;
  for (const caractere of texte) {
    total += LARGEURS.find(([groupe]) => groupe.includes(caractere))?.[1] ?? 0.54;
  }
  return Math.round((total + Number.EPSILON) * 100) / 100;
}
