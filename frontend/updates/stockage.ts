/** The page's local storage keys of the update flow (values are texts). */
export const CLES_STOCKAGE_MAJ = {
  derniereVerification: "okavix-last-update-check-ms",
  ancreRappel: "okavix-update-anchor-init-ms",
  derniereVersionVue: "okavix-last-seen-app-version",
  bienvenueAAcquitter: "okavix-post-update-welcome-version",
} as const;

/** The page's local storage, or nothing where it cannot be reached. */
export function stockageLocal(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}
