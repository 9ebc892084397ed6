import { estVide, texteDe } from "../config/index.ts";
import { couleurStatut, statutCourt } from "./presentationListe.ts";

/**
 * Status badge: full text on wide lists and sheets, short text with the full one as tooltip on
 * narrow lists. A record without a status shows no empty badge ("—" on narrow lists).
 */
export function BadgeStatut({ statut, court = false }: { statut: unknown; court?: boolean }) {
  const texte = texteDe(statut);
  if (estVide(texte) && !court) return null;
  const couleur = couleurStatut(texte);
  return (
    <span className={`okavix-badge${couleur ? ` ${couleur}` : ""}`} title={court ? texte : undefined}>
      {court ? statutCourt(texte) : texte}
    </span>
  );
}
