/**
 * The colleague's inactivity sign-out: five minutes without a pointer or key press, checked every
 * fifteen seconds, and a page left hidden for five minutes or more, judged when it shows again.
 */
export const LIMITE_INACTIVITE_MS = 300_000;
export const PERIODE_CONTROLE_MS = 15_000;

export type CibleEvenements = Pick<Document, "addEventListener" | "removeEventListener"> & { visibilityState?: DocumentVisibilityState };

export interface SurveillanceInactivite {
  noterActivite(): void;
  arreter(): void;
}

export function surveillerInactivite(options: {
  maintenant: () => number;
  cible: CibleEvenements | null;
  /** Only a signed-in session can expire. */
  actif: () => boolean;
  /** `cachee`: the page was hidden for too long (its own message). */
  expirer: (cause: "inactivite" | "cachee") => void;
}): SurveillanceInactivite {
  const { maintenant, cible, actif, expirer } = options;
  let derniereActivite = maintenant();
  let cacheeDepuis: number | null = null;

  const noterActivite = () => {
    derniereActivite = maintenant();
  };
  const controle = setInterval(() => {
    if (actif() && maintenant() - derniereActivite >= LIMITE_INACTIVITE_MS) expirer("inactivite");
  }, PERIODE_CONTROLE_MS);
  const visibilite = () => {
    if (cible?.visibilityState === "hidden") {
      cacheeDepuis = maintenant();
      return;
    }
    const depuis = cacheeDepuis;
    cacheeDepuis = null;
    if (depuis !== null && actif() && maintenant() - depuis >= LIMITE_INACTIVITE_MS) expirer("cachee");
  };
  cible?.addEventListener("pointerdown", noterActivite, true);
  cible?.addEventListener("keydown", noterActivite, true);
  cible?.addEventListener("visibilitychange", visibilite);

  return {
    noterActivite,
    arreter() {
      clearInterval(controle);
      cible?.removeEventListener("pointerdown", noterActivite, true);
      cible?.removeEventListener("keydown", noterActivite, true);
      cible?.removeEventListener("visibilitychange", visibilite);
    },
  };
}
