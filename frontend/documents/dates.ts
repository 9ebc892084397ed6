/** "2026-03-05…" → "05/03/2026"; any other text is returned unchanged. */
export function dateIsoVersJJMMAAAA(texte: string): string {
  const parties = /^(\d{4})-(\d{2})-(\d{2})/.exec(texte);
  return parties ? `${parties[3]}/${parties[2]}/${parties[1]}` : texte;
}
