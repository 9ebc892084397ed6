/** The QR symbols this encoder draws: versions 1 to 8 at error-correction level L. */
export interface VersionQr {
  numero: number;
  modulesParCote: number;
  motsDonnees: number;
  motsCorrectionParBloc: number;
  blocs: number;
  centresAlignement: readonly number[];
}

export const VERSIONS_QR: readonly VersionQr[] = [
  { numero: 1, modulesParCote: 21, motsDonnees: 19, motsCorrectionParBloc: 7, blocs: 1, centresAlignement: [] },
  { numero: 2, modulesParCote: 25, motsDonnees: 34, motsCorrectionParBloc: 10, blocs: 1, centresAlignement: [6, 18] },
  { numero: 3, modulesParCote: 29, motsDonnees: 55, motsCorrectionParBloc: 15, blocs: 1, centresAlignement: [6, 22] },
  { numero: 4, modulesParCote: 33, motsDonnees: 80, motsCorrectionParBloc: 20, blocs: 1, centresAlignement: [6, 26] },
  { numero: 5, modulesParCote: 37, motsDonnees: 108, motsCorrectionParBloc: 26, blocs: 1, centresAlignement: [6, 30] },
  { numero: 6, modulesParCote: 41, motsDonnees: 136, motsCorrectionParBloc: 18, blocs: 2, centresAlignement: [6, 34] },
  { numero: 7, modulesParCote: 45, motsDonnees: 156, motsCorrectionParBloc: 20, blocs: 2, centresAlignement: [6, 22, 38] },
  { numero: 8, modulesParCote: 49, motsDonnees: 194, motsCorrectionParBloc: 24, blocs: 2, centresAlignement: [6, 24, 42] },
];

/** Level L, mask 0, already masked. */
export const INFORMATION_FORMAT = 30660;

/** Version information, for versions 7 and up. */
export const INFORMATION_VERSION: Readonly<Record<number, number>> = { 7: 31892, 8: 34236 };

/** Byte mode costs 4 bits of mode and 8 bits of count: two codewords next to the bytes. */
const ENTETE_OCTETS = 2;

/** The smallest version holding `octets` bytes, or null when even the largest is too small. */
export function versionPour(octets: number): VersionQr | null {
  return VERSIONS_QR.find((version) => version.motsDonnees >= octets + ENTETE_OCTETS) ?? null;
}

export const OCTETS_MAX = VERSIONS_QR[VERSIONS_QR.length - 1].motsDonnees - ENTETE_OCTETS;
