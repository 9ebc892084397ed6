/**
 * A batch pulled from the collaboration server. The host hands each change out only once, so
 * what is not applied yet is kept in `meta` until it is: a batch is never lost once pulled.
 */
import { db } from "../../data/index.ts";
import type { ResultatTirage } from "../../native/index.ts";

export const CLE_LOT_EN_ATTENTE = "sync_wifi_lot_en_attente";

export interface LotTire {
  mutations: unknown[];
  comptes_maj: unknown;
  invitations_maj: unknown;
}

export function lotDepuisTirage(tirage: Pick<ResultatTirage, "mutations" | "comptes_maj" | "invitations_maj">): LotTire {
  return {
    mutations: Array.isArray(tirage.mutations) ? [...tirage.mutations] : [],
    comptes_maj: Array.isArray(tirage.comptes_maj) ? tirage.comptes_maj : null,
    invitations_maj: Array.isArray(tirage.invitations_maj) ? tirage.invitations_maj : null,
  };
}

export function lotVide(lot: LotTire): boolean {
  return lot.mutations.length === 0 && !Array.isArray(lot.comptes_maj) && !Array.isArray(lot.invitations_maj);
}

export async function lireLotEnAttente(): Promise<LotTire | null> {
  const valeur = (await db.meta.get(CLE_LOT_EN_ATTENTE))?.valeur as Partial<LotTire> | undefined;
  if (!valeur || typeof valeur !== "object") return null;
  const lot = lotDepuisTirage({ mutations: valeur.mutations ?? [], comptes_maj: valeur.comptes_maj, invitations_maj: valeur.invitations_maj });
  return lotVide(lot) ? null : lot;
}

/** Stores what is left to apply, or forgets the batch when nothing is left. */
export async function ecrireLotEnAttente(lot: LotTire | null): Promise<void> {
  if (lot === null || lotVide(lot)) await db.meta.delete(CLE_LOT_EN_ATTENTE);
  else await db.meta.put({ cle: CLE_LOT_EN_ATTENTE, valeur: lot });
}
