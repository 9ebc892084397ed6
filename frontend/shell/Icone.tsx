/** An interface icon: the SVG file of that name next to the page, decorative (empty alternative text). */
export function Icone({ nom, taille = 20, className }: { nom: string; taille?: number; className?: string }) {
  return (
    <img
      className={className ? `okavix-icone ${className}` : "okavix-icone"}
      src={`./icones/${nom}.svg`}
      alt=""
      width={taille}
      height={taille}
      draggable={false}
    />
  );
}
