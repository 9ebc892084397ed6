/** Reed-Solomon error correction over GF(256) with the field polynomial 285, as QR codes use it. */
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let valeur = 1;
  for (let i = 0; i < 255; i += 1) {
    EXP[i] = valeur;
    LOG[valeur] = i;
    valeur <<= 1;
    if (valeur & 0x100) valeur ^= 285;
  }
  for (let i = 255; i < 512; i += 1) EXP[i] = EXP[i - 255];
}

function multiplier(a: number, b: number): number {
  return a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]];
}

/** Coefficients of the product of (x − α^i) for i from 0 to degre − 1, highest power first. */
export function polynomeGenerateur(degre: number): number[] {
  let poly = [1];
  for (let i = 0; i < degre; i += 1) {
    const suivant = new Array<number>(poly.length + 1).fill(0);
    for (let j = 0; j < poly.length; j += 1) {
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= multiplier(poly[j], EXP[i]);
    }
    poly = suivant;
  }
  return poly;
}

/** The `nombre` error-correction codewords of a block of data codewords. */
export function motsCorrection(donnees: readonly number[], nombre: number): number[] {
  const generateur = polynomeGenerateur(nombre);
  const reste = new Array<number>(nombre).fill(0);
  for (const mot of donnees) {
    const facteur = mot ^ reste[0];
    reste.shift();
    reste.push(0);
    for (let j = 0; j < nombre; j += 1) reste[j] ^= multiplier(generateur[j + 1], facteur);
  }
  return reste;
}
