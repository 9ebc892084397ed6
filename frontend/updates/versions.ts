/** Version numbers of the form "2.1.0" (a leading "v" tolerated), compared on their first three pieces. */

function pieces(version: string): number[] {
  const texte = version.replace(/^[vV]/, "") || "0.0.0";
  return texte.split(".").map((piece) => {
    const chiffres = /^\d+/.exec(piece);
    return chiffres ? Number.parseInt(chiffres[0], 10) : 0;
  });
}

/** 1 when `a` is newer than `b`, -1 when older, 0 when the first three pieces are equal. */
export function comparerVersions(a: string, b: string): 1 | -1 | 0 {
  const pa = pieces(a);
  const pb = pieces(b);
  for (let i = 0; i < 3; i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (x !== y) return x > y ? 1 : -1;
  }
  return 0;
}
