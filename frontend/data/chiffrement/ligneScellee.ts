/**
 * One stored row, sealed and opened. A sealed row keeps in clear the fields its table is queried on,
 * and carries the whole row (clear fields included, in their order) as sealed JSON in `_chiffre`:
 * opening it is one decryption and one parse, and gives back exactly the row that was written.
 */
import { estOctets, identiteScelle, ouvrir, sceller, ErreurDechiffrement } from "./chiffreur.ts";
import { ouvertureConnue, retenirOuverture } from "./cacheOuvertures.ts";
import { champsClairsDe, ligneToujoursClaire } from "./champsClairs.ts";

/** The field of a stored row that holds its sealed content. */
export const CHAMP_SCELLE = "_chiffre";

type Ligne = Record<string, unknown>;

const encodeur = new TextEncoder();
const decodeur = new TextDecoder("utf-8", { fatal: true });

function estObjet(valeur: unknown): valeur is Ligne {
  return typeof valeur === "object" && valeur !== null && !Array.isArray(valeur);
}

/** True for a stored value that carries a sealed content. */
export function estLigneScellee(valeur: unknown): boolean {
  return estObjet(valeur) && estOctets(valeur[CHAMP_SCELLE]);
}

/** An error in a row that cannot be sealed, named for the table so the owner can be told where. */
export class ErreurScellement extends Error {
  constructor(table: string, cause: unknown) {
    super(`Impossible de chiffrer un enregistrement de la table « ${table} » : ${cause instanceof Error ? cause.message : String(cause)}`);
    this.name = "ErreurScellement";
  }
}

/**
 * Lets through, unchanged, what JSON keeps as it is; refuses what it would drop or turn into something
 * else (a function, a date, a map, bytes…), as IndexedDB refuses what it cannot store: a row is never
 * stored different from what was given.
 */
function valeurConservee(this: unknown, champ: string, valeur: unknown): unknown {
  const originale = (this as Record<string, unknown>)[champ];
  const refus = (nature: string) => new TypeError(`la valeur du champ « ${champ} » (${nature}) ne peut pas être enregistrée`);
  switch (typeof originale) {
    case "function":
    case "symbol":
    case "bigint":
      throw refus(typeof originale);
    case "object":
      if (originale !== null && !Array.isArray(originale)) {
        const nature = Object.prototype.toString.call(originale);
        if (nature !== "[object Object]") throw refus(nature.slice(8, -1));
      }
  }
  return valeur;
}

/**
 * The row as stored under `cle`. `clairsEnPlus` are fields the database indexes on a table that has no
 * list of its own (its primary key and indexes). A row stored in clear by design is returned as is.
 */
export function scellerLigne(table: string, valeur: unknown, cle: Uint8Array, clairsEnPlus: readonly string[] = []): unknown {
  if (!estObjet(valeur) || ligneToujoursClaire(table, valeur)) return valeur;
  const clairs = champsClairsDe(table) ?? new Set(clairsEnPlus);
  let json: string;
  try {
    json = JSON.stringify(valeur, valeurConservee);
  } catch (erreur) {
    throw new ErreurScellement(table, erreur);
  }
  const stockee: Ligne = {};
  for (const champ of clairs) if (champ in valeur) stockee[champ] = valeur[champ];
  stockee[CHAMP_SCELLE] = sceller(cle, encodeur.encode(json));
  return stockee;
}

/**
 * The JSON a sealed value holds, from the cache of opened values or decrypted (and then kept there).
 * Throws `ErreurDechiffrement` for a value that does not open under the key.
 */
function jsonOuvert(scelle: Uint8Array, cle: Uint8Array): string {
  const identite = scelle.length > 28 ? identiteScelle(scelle) : "";
  let json = identite === "" ? undefined : ouvertureConnue(identite);
  if (json === undefined) {
    try {
      json = decodeur.decode(ouvrir(cle, scelle));
    } catch (erreur) {
      if (erreur instanceof ErreurDechiffrement) throw erreur;
      throw new ErreurDechiffrement();
    }
    if (identite !== "") retenirOuverture(identite, json);
  }
  return json;
}

/**
 * The row a stored value stands for. A value without a sealed content (written before encryption, or
 * in clear by design) is returned as it is. A sealed one needs the key: without it, or with another,
 * it throws `ErreurDechiffrement` rather than hand back anything.
 */
export function ouvrirLigne(valeur: unknown, cle: Uint8Array | null): unknown {
  if (!estLigneScellee(valeur)) return valeur;
  if (cle === null) throw new ErreurDechiffrement("Données chiffrées illisibles : aucune clé de données n'est installée.");
  return JSON.parse(jsonOuvert((valeur as Ligne)[CHAMP_SCELLE] as Uint8Array, cle)) as unknown;
}

/**
 * Opens a stored value into the cache of opened values only, ahead of a read that will want it. A
 * value that does not open is left for that read, which reports it.
 */
export function ouvrirLigneEnCache(valeur: unknown, cle: Uint8Array): void {
  if (!estLigneScellee(valeur)) return;
  try {
    jsonOuvert((valeur as Ligne)[CHAMP_SCELLE] as Uint8Array, cle);
  } catch {
    // Reported by the read that needs the row.
  }
}
