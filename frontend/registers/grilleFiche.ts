// Grid of the read-only record sheet: long items take a full row, the others go in pairs,
// and an item left without a partner takes the full row.

export function itemLong(type: string, valeurAffichee: string): boolean {
  return type === "textarea" || valeurAffichee.length > 26;
}

/** For each item, whether it spans the full row. */
export function pleinesLignes(longs: readonly boolean[]): boolean[] {
  const resultat = longs.map(() => false);
  let enAttente: number | null = null;
  longs.forEach((long, i) => {
    if (long) {
      resultat[i] = true;
      if (enAttente !== null) resultat[enAttente] = true;
      enAttente = null;
    } else if (enAttente === null) {
      enAttente = i;
    } else {
      enAttente = null;
    }
  });
  if (enAttente !== null) resultat[enAttente] = true;
  return resultat;
}
