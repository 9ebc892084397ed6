/**
 * Opens sealed rows ahead of need, a few milliseconds at a time between the page's own tasks, so
 * that the module screens then find them among the opened values (`cacheOuvertures`) instead of
 * decrypting thousands of records while the owner waits for a list. Stops when the key changes.
 */
import { cleDonneesInstallee } from "./cleActive.ts";
import { ouvrirLigneEnCache } from "./ligneScellee.ts";

/** The time one slice may take before the page gets its turn again. */
const TRANCHE_MS = 8;

const enAttente: unknown[] = [];
let planifiee = false;

/** Queues stored values (sealed or not) to be opened into the cache in the background. */
export function ouvrirEnArrierePlan(valeurs: readonly unknown[]): void {
  if (cleDonneesInstallee() === null || valeurs.length === 0) return;
  for (const valeur of valeurs) enAttente.push(valeur);
  planifier(cleDonneesInstallee()!);
}

function planifier(cle: Uint8Array): void {
  if (planifiee) return;
  planifiee = true;
  setTimeout(() => tranche(cle), 0);
}

function tranche(cle: Uint8Array): void {
  planifiee = false;
  if (cleDonneesInstallee() !== cle) {
    enAttente.length = 0;
    return;
  }
  const fin = performance.now() + TRANCHE_MS;
  let i = 0;
  while (i < enAttente.length && performance.now() < fin) {
    // Several at a time between clock reads, which cost more than one opening in some engines.
    for (const limite = Math.min(i + 16, enAttente.length); i < limite; i++) ouvrirLigneEnCache(enAttente[i], cle);
  }
  enAttente.splice(0, i);
  if (enAttente.length > 0) planifier(cle);
}

/** How many values still wait to be opened (tests). */
export function ouverturesEnAttente(): number {
  return enAttente.length;
}
