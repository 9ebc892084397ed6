/** The module matrix of a symbol: function patterns, data placement, mask 0 and format/version bits. */
import { INFORMATION_FORMAT, INFORMATION_VERSION, type VersionQr } from "./versions.ts";

export interface MatriceQr {
  taille: number;
  /** true = dark, by row then column. */
  sombre: boolean[][];
}

export function construireMatrice(version: VersionQr, sequence: readonly number[]): MatriceQr {
  const taille = version.modulesParCote;
  const sombre = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const fonction = Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const poser = (ligne: number, colonne: number, valeur: boolean) => {
    sombre[ligne][colonne] = valeur;
    fonction[ligne][colonne] = true;
  };

  // Finder patterns with their white separators.
  for (const [haut, gauche] of [[0, 0], [0, taille - 7], [taille - 7, 0]]) {
    for (let dl = -1; dl <= 7; dl += 1) {
      for (let dc = -1; dc <= 7; dc += 1) {
        const ligne = haut + dl;
        const colonne = gauche + dc;
        if (ligne < 0 || ligne >= taille || colonne < 0 || colonne >= taille) continue;
        const bord = dl === 0 || dl === 6 || dc === 0 || dc === 6;
        const centre = dl >= 2 && dl <= 4 && dc >= 2 && dc <= 4;
        const dedans = dl >= 0 && dl <= 6 && dc >= 0 && dc <= 6;
        poser(ligne, colonne, dedans && (bord || centre));
      }
    }
  }

  // Timing patterns.
  for (let i = 8; i <= taille - 9; i += 1) {
    poser(6, i, i % 2 === 0);
    poser(i, 6, i % 2 === 0);
  }

  // Alignment patterns, except where they would cover a finder pattern.
  const centres = version.centresAlignement;
  const dernier = centres.length - 1;
  centres.forEach((ligne, i) => {
    centres.forEach((colonne, j) => {
      if ((i === 0 && j === 0) || (i === 0 && j === dernier) || (i === dernier && j === 0)) return;
      for (let dl = -2; dl <= 2; dl += 1) {
        for (let dc = -2; dc <= 2; dc += 1) {
          poser(ligne + dl, colonne + dc, Math.max(Math.abs(dl), Math.abs(dc)) !== 1);
        }
      }
    });
  });

  // Dark module and the reserved format areas (filled at the end).
  poser(taille - 8, 8, true);
  for (let i = 0; i < 9; i += 1) {
    if (i !== 6) {
      fonction[8][i] = true;
      fonction[i][8] = true;
    }
  }
  for (let i = 0; i < 8; i += 1) {
    fonction[8][taille - 1 - i] = true;
    fonction[taille - 1 - i][8] = true;
  }

  const informationVersion = INFORMATION_VERSION[version.numero];
  if (informationVersion !== undefined) {
    for (let i = 0; i < 18; i += 1) {
      const bit = ((informationVersion >>> i) & 1) === 1;
      const a = Math.floor(i / 3);
      const b = taille - 11 + (i % 3);
      poser(a, b, bit);
      poser(b, a, bit);
    }
  }

  placerDonnees(sombre, fonction, sequence);
  appliquerMasque0(sombre, fonction);
  placerFormat(sombre);
  return { taille, sombre };
}

function placerDonnees(sombre: boolean[][], fonction: boolean[][], sequence: readonly number[]): void {
  const taille = sombre.length;
  const totalBits = sequence.length * 8;
  let indice = 0;
  let montee = true;
  for (let droite = taille - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5;
    for (let pas = 0; pas < taille; pas += 1) {
      const ligne = montee ? taille - 1 - pas : pas;
      for (const colonne of [droite, droite - 1]) {
        if (fonction[ligne][colonne]) continue;
        const bit = indice < totalBits ? (sequence[indice >>> 3] >>> (7 - (indice & 7))) & 1 : 0;
        sombre[ligne][colonne] = bit === 1;
        indice += 1;
      }
    }
    montee = !montee;
  }
}

function appliquerMasque0(sombre: boolean[][], fonction: boolean[][]): void {
  for (let ligne = 0; ligne < sombre.length; ligne += 1) {
    for (let colonne = 0; colonne < sombre.length; colonne += 1) {
      if (!fonction[ligne][colonne] && (ligne + colonne) % 2 === 0) sombre[ligne][colonne] = !sombre[ligne][colonne];
    }
  }
}

function placerFormat(sombre: boolean[][]): void {
  const taille = sombre.length;
  const bit = (i: number) => ((INFORMATION_FORMAT >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i += 1) sombre[i][8] = bit(i);
  sombre[7][8] = bit(6);
  sombre[8][8] = bit(7);
  sombre[8][7] = bit(8);
  for (let i = 9; i <= 14; i += 1) sombre[8][14 - i] = bit(i);
  for (let i = 0; i <= 7; i += 1) sombre[8][taille - 1 - i] = bit(i);
  for (let i = 8; i <= 14; i += 1) sombre[taille - 15 + i][8] = bit(i);
}
