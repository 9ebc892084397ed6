import { couleurStatut, statutCourt } from "./presentationListe.ts";

/** Status badge: full text on wide lists, short text with the full one as tooltip on narrow ones. */
export function BadgeStatut({ statut, court = false }: { statut: unknown; court?: boolean }) {
  const texte = statut === undefined || statut === null ? "" : String(statut);
  const couleur = couleurStatut(texte);
  return (
    <span className={`okavix-badge${couleur ? ` ${couleur}` : ""}`} title={court ? texte : undefined}>
      {court ? statutCourt(texte) : texte}
    </span>
  );
}
