/** From bytes to the final codeword sequence of a symbol: byte-mode bit stream, padding, blocks and interleaving. */
import { motsCorrection } from "./reedSolomon.ts";
import type { VersionQr } from "./versions.ts";

/** Data codewords: mode 0100, 8-bit count, the bytes, terminator, byte boundary, pads 236 and 17. */
export function motsDonnees(octets: Uint8Array, version: VersionQr): number[] {
  const capaciteBits = version.motsDonnees * 8;
  const bits: number[] = [];
  const ecrire = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i -= 1) bits.push((valeur >>> i) & 1);
  };
  ecrire(0b0100, 4);
  ecrire(octets.length, 8);
  for (const octet of octets) ecrire(octet, 8);
  for (let i = 0; i < 4 && bits.length < capaciteBits; i += 1) bits.push(0);
  while (bits.length % 8 !== 0) bits.push(0);
  const mots: number[] = [];
  for (let i = 0; i < bits.length; i += 8) mots.push(bits.slice(i, i + 8).reduce((acc, bit) => (acc << 1) | bit, 0));
  for (let bourrage = 0; mots.length < version.motsDonnees; bourrage += 1) mots.push(bourrage % 2 === 0 ? 236 : 17);
  return mots;
}

/** Splits into equal blocks, adds each block's correction, interleaves data then correction. */
export function sequenceFinale(donnees: readonly number[], version: VersionQr): number[] {
  const longueurBloc = donnees.length / version.blocs;
  const blocs = Array.from({ length: version.blocs }, (_, i) => donnees.slice(i * longueurBloc, (i + 1) * longueurBloc));
  const corrections = blocs.map((bloc) => motsCorrection(bloc, version.motsCorrectionParBloc));
  const sequence: number[] = [];
  const entrelacer = (groupes: number[][]) => {
    const longueur = groupes[0].length;
    for (let i = 0; i < longueur; i += 1) for (const groupe of groupes) sequence.push(groupe[i]);
  };
  entrelacer(blocs);
  entrelacer(corrections);
  return sequence;
}
