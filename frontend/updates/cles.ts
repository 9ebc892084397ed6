/**
 * The Ed25519 public keys trusted to sign the update manifest: the maker's keys from the
 * application configuration, plus, in a test build only, throwaway keys given at build time
 * (VITE_OKAVIX_CLES_MAJ_ESSAI, comma-separated). A release build is made without that setting.
 */
import { APPLICATION } from "../config/index.ts";

export function clesSupplementaires(valeur: string | undefined): string[] {
  return (valeur ?? "")
    .split(",")
    .map((cle) => cle.trim())
    .filter((cle) => cle !== "");
}

export function clesDeConfiance(): readonly string[] {
  const essai = clesSupplementaires(import.meta.env.VITE_OKAVIX_CLES_MAJ_ESSAI as string | undefined);
  return [...APPLICATION.clesPubliquesBase64Url, ...essai];
}
