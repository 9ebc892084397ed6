/** The name of the owner device's database, and whether it exists yet, without opening it. */
import { APPLICATION } from "../config/index.ts";

/** "okavix_" + the package identifier with every non-alphanumeric ASCII character as "_". */
export function nomBaseDonnees(identifiantPaquet: string = APPLICATION.identifiantPaquet): string {
  return `okavix_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, "_")}`;
}

/**
 * Whether the database exists, asked through the browser's list of databases (opening it would
 * create it): false only when that list is given and ours is not in it, null when the browser
 * cannot tell.
 */
export async function baseExiste(nom: string = nomBaseDonnees()): Promise<boolean | null> {
  if (typeof indexedDB === "undefined" || typeof indexedDB.databases !== "function") return null;
  try {
    return (await indexedDB.databases()).some((base) => base.name === nom);
  } catch {
    return null;
  }
}
