export const FICHIER_TABLE_METRIQUES: string;
/** The table file's text, as written. */
export function texteTableMetriques(): string;
