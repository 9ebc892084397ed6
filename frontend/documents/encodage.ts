/** Escapes the four characters that matter in HTML text and attribute values. */
export function echapperHtml(texte: string): string {
  return texte.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

const TRANCHE = 32768;

/** The text's UTF-8 bytes in standard base64 (bytes turned into characters by slices, to spare the stack). */
export function texteVersBase64(texte: string): string {
  const octets = new TextEncoder().encode(texte);
  let binaire = "";
  for (let debut = 0; debut < octets.length; debut += TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TRANCHE));
  }
  return btoa(binaire);
}
