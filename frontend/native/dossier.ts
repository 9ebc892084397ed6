// Name of the application folder that receives every exported file.

/** NFD, combining marks removed, only ASCII letters, digits, space, "_" and "-" kept, trimmed. */
export function nomDossierDepuis(nom: string): string {
  const nettoye = nom
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^A-Za-z0-9 _-]/g, "")
    .trim();
  return nettoye || "OKAVIX";
}
