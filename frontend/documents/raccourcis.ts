/** Start of a word: no letter or digit just before. */
const D = "(?<![\\p{L}\\p{N}_])";
/** End of a word: no letter or digit just after. */
const F = "(?![\\p{L}\\p{N}_])";

function regle(motif: string): RegExp {
  return new RegExp(motif, "giu");
}

/** A space and a parenthesis whose content starts with a currency code. */
export const PARENTHESE_DEVISE = regle(" \\((?:FCFA|XAF|XOF|CDF|USD|EUR|F CFA)[^)]*\\)");

/** Rewrites that shorten long field labels, applied in this order to every occurrence. */
const REGLES: ReadonlyArray<readonly [RegExp, string]> = [
  [PARENTHESE_DEVISE, ""],
  [regle(" \\([^)]{9,}\\)"), ""],
  [regle(`${D}Moyenne indicative / jour ouvr[ée]`), "Moyenne / jour ouvré"],
  [regle(" \\([^)]*(?:si |modifiable|anti-doublon|aucune faute|facultatif|obligatoire|auto|calcul|exemple|ex\\.|non une)[^)]*\\)"), ""],
  [regle(`${D}Num[ée]ro d['’]`), "N° "],
  [regle(`${D}Num[ée]ro de la `), "N° "],
  [regle(`${D}Num[ée]ro du `), "N° "],
  [regle(`${D}Num[ée]ro de `), "N° "],
  [regle(`${D}Num[ée]ro `), "N° "],
  [regle(`${D}Date d['’]expiration (?:de l['’]|de la |du )?`), "Fin "],
  [regle(`${D}Date de mise en `), "Date "],
  [regle(`${D}Date pr[ée]vue de `), "Date "],
  [regle(`${D}Montant total `), "Total "],
  [regle(`${D}Montant restant [àa] `), "Reste à "],
  [regle(`${D}Quantit[ée] totale `), "Qté "],
  [regle(`${D}Quantit[ée] `), "Qté "],
  [regle(`${D}Nombre total de `), "Nb "],
  [regle(`${D}Nombre de `), "Nb "],
  [regle(`${D}R[ée]f[ée]rence (?:du |de la |d['’])?`), "Réf. "],
  [regle(`${D}actuellement `), ""],
  [regle(`${D}concern[ée](?:es|e|s)?${F}`), ""],
  [regle(`${D}constat[ée](?:es|e|s)?${F}`), ""],
  [regle(`${D}enregistr[ée](?:es|e|s)?${F}`), ""],
  [regle(" {2,}"), " "],
];

/** Applies the shortening rules to a label. */
export function raccourcirLibelle(libelle: string): string {
  return REGLES.reduce((texte, [motif, remplacement]) => texte.replace(motif, remplacement), libelle);
}
