/**
 * A difference from the owner device applied to the published tables a phone holds: what left is
 * removed, then what changed replaces its record (by id) or is added. Lists the difference does not
 * touch stay the same objects, and so do the records it does not name.
 */

/** The part of a snapshot answer that tells what changed since the phone's revision. */
export interface DifferenceTables {
  /** Records changed or added since, by table. */
  tables?: unknown;
  /** Ids of records removed since (perhaps back since, then also in `tables`), by table. */
  supprimees?: unknown;
}

const estObjet = (valeur: unknown): valeur is Record<string, unknown> => !!valeur && typeof valeur === "object" && !Array.isArray(valeur);
const idDe = (fiche: unknown): unknown => (estObjet(fiche) ? fiche.id : undefined);

/** The tables with the difference applied, or the same object when it changes nothing. */
export function appliquerDifferenceTables(tables: Readonly<Record<string, unknown>>, difference: DifferenceTables): Readonly<Record<string, unknown>> {
  const changees = estObjet(difference.tables) ? difference.tables : {};
  const supprimees = estObjet(difference.supprimees) ? difference.supprimees : {};
  let resultat: Record<string, unknown> | null = null;
  for (const table of new Set([...Object.keys(supprimees), ...Object.keys(changees)])) {
    const retirees = new Set((Array.isArray(supprimees[table]) ? supprimees[table] : []).filter((id) => typeof id === "string"));
    const fiches = (Array.isArray(changees[table]) ? changees[table] : []).filter((f) => typeof idDe(f) === "string" && idDe(f) !== "");
    if (retirees.size === 0 && fiches.length === 0) continue;
    const actuelle = Array.isArray(tables[table]) ? (tables[table] as unknown[]) : [];
    const liste = actuelle.filter((f) => !retirees.has(idDe(f) as string));
    const positions = new Map(liste.map((f, i) => [idDe(f), i] as const));
    for (const fiche of fiches) {
      const position = positions.get(idDe(fiche));
      if (position !== undefined) liste[position] = fiche;
      else {
        positions.set(idDe(fiche), liste.length);
        liste.push(fiche);
      }
    }
    resultat ??= { ...tables };
    resultat[table] = liste;
  }
  return resultat ?? tables;
}
