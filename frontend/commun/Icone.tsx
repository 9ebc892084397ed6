/**
 * An interface icon, decorative, drawn inline at a given square size. The drawings are compiled
 * into the script (see scripts/icones.mjs), so the first frame of a screen already shows them;
 * the same drawings stay available as "icones/{nom}.svg" files next to the page.
 */
import { createElement } from "react";
import { DESSINS_ICONES } from "virtual:okavix-icones";

export function Icone({ nom, taille = 20, className }: { nom: string; taille?: number; className?: string }) {
  const dessin = Object.prototype.hasOwnProperty.call(DESSINS_ICONES, nom) ? DESSINS_ICONES[nom] : [];
  return (
    <svg
      className={className ? `okavix-icone ${className}` : "okavix-icone"}
      data-icone={nom}
      xmlns="http://www.w3.org/2000/svg"
      width={taille}
      height={taille}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {dessin.map(([balise, attributs], position) => createElement(balise, { key: position, ...attributs }))}
    </svg>
  );
}
