/**
 * Counting a module's records for the dashboard. The count needs only `est_formation`, which every
 * module row keeps in clear, so it is taken on the rows as stored: one request, no decryption. The
 * sealed rows just read are then opened in the background, for the module screen the owner is
 * likely to open next, rather than read again.
 */
import { ouvrirEnArrierePlan } from "./chiffrement/ouvertureAnticipee.ts";
import { lignesStockees } from "./chiffrement/lignesStockees.ts";

/** Records of a module's table that are not training ones (samples count). */
export async function compterFichesHorsFormation(table: string): Promise<number> {
  const lignes = await lignesStockees(table);
  ouvrirEnArrierePlan(lignes);
  return lignes.filter((ligne) => (ligne as { est_formation?: unknown } | null)?.est_formation !== true).length;
}
