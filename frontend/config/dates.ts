function deuxChiffres(n: number): string {
  return String(n).padStart(2, "0");
}

/** Today's date from the local clock as JJ/MM/AAAA. */
export function aujourdhui(maintenant: Date = new Date()): string {
  return `${deuxChiffres(maintenant.getDate())}/${deuxChiffres(maintenant.getMonth() + 1)}/${maintenant.getFullYear()}`;
}

/**
 * Initial value of a code field: prefix, year, and the last four digits of the millisecond
 * clock (for example DOS-2026-4821). No uniqueness test: the user may overwrite it.
 */
export function genererCode(prefixe: string, maintenant: Date = new Date()): string {
  const quatreChiffres = String(maintenant.getTime()).slice(-4).padStart(4, "0");
  return `${prefixe}-${maintenant.getFullYear()}-${quatreChiffres}`;
}
