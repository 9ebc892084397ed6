/**
 * A screen whose code arrives in its own script file, fetched the first time it is shown (or
 * earlier, through `precharger`), so the first screen does not wait for it.
 */
import { createElement, lazy, type ComponentType, type ReactElement } from "react";

export interface ComposantDiffere<P extends object> {
  (proprietes: P): ReactElement;
  /** Fetches the code in the background. */
  precharger(): Promise<void>;
}

/** Screens whose script failed to load: each keeps its failure until asked to try again. */
const echecs = new Set<() => void>();

/**
 * Lets every screen whose script failed try to load it again at its next showing ("Réessayer").
 * Until then a failed screen keeps failing the same way, so its error reaches the message
 * instead of starting a new load at each render.
 */
export function reprendreChargementsEchoues(): void {
  const reprises = [...echecs];
  echecs.clear();
  for (const reprendre of reprises) reprendre();
}

export function composantDiffere<P extends object>(charger: () => Promise<ComponentType<P>>): ComposantDiffere<P> {
  let charge: ComponentType<P> | null = null;
  let enCours: Promise<ComponentType<P>> | null = null;

  const demarrer = (): Promise<ComponentType<P>> => {
    enCours ??= charger().then(
      (composant) => (charge = composant),
      (cause: unknown) => {
        enCours = null;
        // React.lazy keeps a failure for good: a retry needs a fresh one.
        echecs.add(() => (paresseux = nouveauParesseux()));
        throw cause;
      },
    );
    return enCours;
  };
  // React.lazy types its result apart from the component it wraps; it takes the same properties.
  const nouveauParesseux = () => lazy(async () => ({ default: await demarrer() })) as unknown as ComponentType<P>;
  let paresseux = nouveauParesseux();

  // Once the code is here the screen renders it directly, with no loading step. The lazy wrapper
  // is only rendered before that, while nothing of the screen is shown, so the switch from one to
  // the other never remounts a shown screen.
  const Differe = (proprietes: P) => createElement(charge ?? paresseux, proprietes);
  Differe.precharger = () => demarrer().then(() => undefined);
  return Differe;
}
