/** The welcome card of a newly installed version: shown from the first start after an upgrade until acknowledged. */
import { APPLICATION } from "../config/index.ts";
import { CLES_STOCKAGE_MAJ, stockageLocal } from "./stockage.ts";
import { comparerVersions } from "./versions.ts";

/** The version whose welcome card is to be shown, or nothing; evaluated once when the shell starts. */
export function versionBienvenue(version: string = APPLICATION.version, stockage: Storage | null = stockageLocal()): string | null {
  if (!stockage) return null;
  try {
    if (stockage.getItem(CLES_STOCKAGE_MAJ.bienvenueAAcquitter) === version) return version;
    const vue = stockage.getItem(CLES_STOCKAGE_MAJ.derniereVersionVue);
    if (vue !== null && vue !== version && comparerVersions(version, vue) === 1) {
      stockage.setItem(CLES_STOCKAGE_MAJ.bienvenueAAcquitter, version);
      stockage.setItem(CLES_STOCKAGE_MAJ.derniereVersionVue, version);
      return version;
    }
    stockage.setItem(CLES_STOCKAGE_MAJ.derniereVersionVue, version);
    return null;
  } catch {
    return null;
  }
}

export function acquitterBienvenue(version: string = APPLICATION.version, stockage: Storage | null = stockageLocal()): void {
  try {
    stockage?.removeItem(CLES_STOCKAGE_MAJ.bienvenueAAcquitter);
    stockage?.setItem(CLES_STOCKAGE_MAJ.derniereVersionVue, version);
  } catch {
    // Storage refused: the card comes back at the next start.
  }
}
