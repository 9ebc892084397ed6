import { BUILD } from "./build.ts";

/** The application's identity, shared with the host's build configuration. */
export const APPLICATION = {
  nom: BUILD.application.nom,
  finalite: BUILD.application.finalite,
  /** Names the local database and the update slug. */
  identifiantPaquet: BUILD.application.identifiantApplication,
  /** Short prefix of document references (upper case) and file names (lower case). */
  prefixeHwid: "JVP",
  version: BUILD.application.version,
  /** Ed25519 public keys (32 bytes, unpadded base64url) trusted to sign the update manifest. */
  clesPubliquesBase64Url: [
    "-ZviIGRvpvx6ZCas8MRDz2GvOj8AneGbxWlWqRmrRB4",
    "RxTZIjw-yR91nX0VDiGRFBAwoD5y_F8UnkHemYFXRHY",
  ],
} as const;

export type Application = typeof APPLICATION;

/**
 * Folder under Documents where every file is saved: the name without accents and without
 * characters other than letters, digits, space, "_" and "-"; "OKAVIX" when nothing is left.
 */
export function nomDossierApplication(nom: string = APPLICATION.nom): string {
  const sansAccents = nom.normalize("NFD").replace(/[\u0300-\u036f]/g, "");
  const nettoye = sansAccents.replace(/[^A-Za-z0-9 _-]/g, "").trim();
  return nettoye === "" ? "OKAVIX" : nettoye;
}
