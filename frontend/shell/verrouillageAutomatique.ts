/** Decisions of the automatic lock (inactivity and background), kept apart from timers and events. */
export const DELAI_VERROUILLAGE_MS = 900_000;
export const PERIODE_CONTROLE_MS = 15_000;

export const RAISON_INACTIVITE = "Verrouillage automatique après 15 minutes d'inactivité.";
export const RAISON_ARRIERE_PLAN = "Verrouillage automatique après 15 minutes en arrière-plan.";

export function doitVerrouillerInactivite(derniereActivite: number, maintenant: number): boolean {
  return maintenant - derniereActivite >= DELAI_VERROUILLAGE_MS;
}

export function doitVerrouillerRetour(masqueDepuis: number | null, maintenant: number): boolean {
  return masqueDepuis !== null && maintenant - masqueDepuis >= DELAI_VERROUILLAGE_MS;
}
