/**
 * Opens many stored rows at once, outside any database transaction, for reads that want a whole
 * table (the journal's verification): where the page has Web Crypto (the desktop window) the
 * browser's native AES-GCM opens them, a batch at a time, checking each tag before any plaintext
 * is given; elsewhere the page's own cipher does. Values already in the cache of opened values are
 * taken from it, but nothing is added to it: a ten-year journal would push out the records that the
 * module screens keep there.
 */
import { identiteScelle, ErreurDechiffrement, ouvrir } from "./chiffreur.ts";
import { cleDonneesInstallee } from "./cleActive.ts";
import { ouvertureConnue } from "./cacheOuvertures.ts";
import { CHAMP_SCELLE, estLigneScellee } from "./ligneScellee.ts";
import { ouvreurNatif, type OuvrirScelle } from "./ouvreurNatif.ts";

/** Web Crypto openings asked together: enough to keep its queue busy, few enough to hold little. */
const LOT = 256;

const decodeur = new TextDecoder("utf-8", { fatal: true });

/**
 * The rows the stored values stand for, in the same order: a value in clear as it is, a sealed one
 * opened. A sealed value that does not open under the installed key (or with no key) throws
 * `ErreurDechiffrement`, as a read through the database would.
 */
export async function ouvrirLignesEnBloc(
  valeurs: readonly unknown[],
  subtle: SubtleCrypto | undefined = globalThis.crypto?.subtle,
): Promise<unknown[]> {
  const lignes: unknown[] = valeurs.slice();
  const aOuvrir: number[] = [];
  for (let i = 0; i < lignes.length; i++) {
    if (!estLigneScellee(lignes[i])) continue;
    const scelle = (lignes[i] as Record<string, unknown>)[CHAMP_SCELLE] as Uint8Array;
    const connue = scelle.length > 28 ? ouvertureConnue(identiteScelle(scelle)) : undefined;
    if (connue !== undefined) lignes[i] = JSON.parse(connue) as unknown;
    else aOuvrir.push(i);
  }
  if (aOuvrir.length === 0) return lignes;
  const cle = cleDonneesInstallee();
  if (cle === null) throw new ErreurDechiffrement("Données chiffrées illisibles : aucune clé de données n'est installée.");
  const scelleDe = (i: number) => (valeurs[i] as Record<string, unknown>)[CHAMP_SCELLE] as Uint8Array;
  const ouvrirUn: OuvrirScelle = subtle ? await ouvreurNatif(subtle, cle) : async (scelle) => ouvrir(cle, scelle);
  for (let debut = 0; debut < aOuvrir.length; debut += LOT) {
    const lot = aOuvrir.slice(debut, debut + LOT);
    let clairs: Uint8Array[];
    try {
      clairs = await Promise.all(lot.map((i) => ouvrirUn(scelleDe(i))));
    } catch {
      throw new ErreurDechiffrement();
    }
    for (let k = 0; k < lot.length; k++) {
      try {
        lignes[lot[k]] = JSON.parse(decodeur.decode(clairs[k])) as unknown;
      } catch {
        throw new ErreurDechiffrement();
      }
    }
  }
  return lignes;
}
