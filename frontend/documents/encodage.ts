import { octetsEnBase64 } from "../native/base64.ts";

/** Escapes the four characters that matter in HTML text and attribute values. */
export function echapperHtml(texte: string): string {
  return texte.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

/** The text's UTF-8 bytes in standard base64. */
export function texteVersBase64(texte: string): string {
  return octetsEnBase64(new TextEncoder().encode(texte));
}
