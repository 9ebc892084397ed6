/**
 * Operation ids of pulled changes the owner's database already holds. The host offers a batch
 * again until the owner confirms it (a crash, a closed window or a failed write in between), so
 * each change is noted in the transaction that applies it and skipped when it comes again; a
 * deletion carries no version that would tell it apart otherwise.
 */
import { db } from "../../data/index.ts";

export const CLE_OPERATIONS_APPLIQUEES = "sync_wifi_operations_appliquees";

/** Far more than the changes of one unconfirmed batch, the only ones the host offers again. */
export const OPERATIONS_RETENUES = 5000;

async function lire(): Promise<string[]> {
  const valeur = (await db.meta.get(CLE_OPERATIONS_APPLIQUEES))?.valeur;
  return Array.isArray(valeur) ? valeur.filter((v): v is string => typeof v === "string") : [];
}

/** Call inside the transaction that applies the change. */
export async function dejaAppliquee(opUuid: string): Promise<boolean> {
  return (await lire()).includes(opUuid);
}

/** Call inside the transaction that applied the change, so both are stored or neither. */
export async function noterAppliquee(opUuid: string): Promise<void> {
  const liste = await lire();
  if (liste.includes(opUuid)) return;
  liste.push(opUuid);
  await db.meta.put({ cle: CLE_OPERATIONS_APPLIQUEES, valeur: liste.slice(-OPERATIONS_RETENUES) });
}

/** Once the host has confirmed the batch, it never offers those changes again. */
export async function oublierOperationsAppliquees(): Promise<void> {
  await db.meta.delete(CLE_OPERATIONS_APPLIQUEES);
}
