/**
 * Opens sealed rows ahead of need, in the background, so that the module screens then find them
 * among the opened values (`cacheOuvertures`) instead of decrypting thousands of records while the
 * owner waits for a list. Outside a database transaction nothing has to be synchronous: where the
 * page has Web Crypto (the desktop window) the browser's native AES-GCM does the work, which checks
 * the tag before it gives any plaintext; elsewhere the page's own cipher runs a few milliseconds at
 * a time between the page's tasks. Stops when the key changes.
 */
import { identiteScelle, SURCOUT_SCELLE, VERSION_SCELLE } from "./chiffreur.ts";
import { cleDonneesInstallee } from "./cleActive.ts";
import { ouvertureConnue, retenirOuverture } from "./cacheOuvertures.ts";
import { CHAMP_SCELLE, estLigneScellee, ouvrirLigneEnCache } from "./ligneScellee.ts";
import { ouvreurNatif, type OuvrirScelle } from "./ouvreurNatif.ts";

/** The time one slice of the page's own cipher may take before the page gets its turn again. */
const TRANCHE_MS = 8;
/** Web Crypto openings asked together. */
const LOT_WEB_CRYPTO = 64;

const enAttente: unknown[] = [];
let enCours = false;
const decodeur = new TextDecoder("utf-8", { fatal: true });

/** Queues stored values (sealed or not) to be opened into the cache in the background. */
export function ouvrirEnArrierePlan(valeurs: readonly unknown[]): void {
  if (cleDonneesInstallee() === null) return;
  for (const valeur of valeurs) if (estLigneScellee(valeur)) enAttente.push(valeur);
  demarrer();
}

function demarrer(): void {
  const cle = cleDonneesInstallee();
  if (enCours || cle === null || enAttente.length === 0) return;
  enCours = true;
  const travail = globalThis.crypto?.subtle ? parWebCrypto(cle) : parTranches(cle);
  void travail
    .catch(() => undefined)
    .finally(() => {
      enCours = false;
      // Values queued after the last batch was taken start another run.
      demarrer();
    });
}

const cleToujoursLa = (cle: Uint8Array) => cleDonneesInstallee() === cle;

async function parWebCrypto(cle: Uint8Array): Promise<void> {
  const ouvrirNatif = await ouvreurNatif(crypto.subtle, cle);
  while (enAttente.length > 0 && cleToujoursLa(cle)) {
    const lot = enAttente.splice(0, LOT_WEB_CRYPTO);
    await Promise.all(lot.map((valeur) => ouvrirParWebCrypto((valeur as Record<string, unknown>)[CHAMP_SCELLE] as Uint8Array, cle, ouvrirNatif)));
  }
  if (!cleToujoursLa(cle)) enAttente.length = 0;
}

async function ouvrirParWebCrypto(scelle: Uint8Array, cle: Uint8Array, ouvrirNatif: OuvrirScelle): Promise<void> {
  if (scelle.length < SURCOUT_SCELLE || scelle[0] !== VERSION_SCELLE) return;
  const identite = identiteScelle(scelle);
  if (ouvertureConnue(identite) !== undefined) return;
  try {
    const json = decodeur.decode(await ouvrirNatif(scelle));
    if (cleToujoursLa(cle)) retenirOuverture(identite, json);
  } catch {
    // A value that does not open is left to the read that needs it, which reports it.
  }
}

async function parTranches(cle: Uint8Array): Promise<void> {
  while (enAttente.length > 0 && cleToujoursLa(cle)) {
    await new Promise((fin) => setTimeout(fin, 0));
    if (!cleToujoursLa(cle)) break;
    const fin = performance.now() + TRANCHE_MS;
    let i = 0;
    while (i < enAttente.length && performance.now() < fin) {
      // Several at a time between clock reads, which cost more than one opening in some engines.
      for (const limite = Math.min(i + 16, enAttente.length); i < limite; i++) ouvrirLigneEnCache(enAttente[i], cle);
    }
    enAttente.splice(0, i);
  }
  if (!cleToujoursLa(cle)) enAttente.length = 0;
}

/** How many values still wait to be opened (tests). */
export function ouverturesEnAttente(): number {
  return enAttente.length + (enCours ? 1 : 0);
}
