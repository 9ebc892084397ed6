// The module's indicator cards over the shown list.
import { formaterMontant } from "../documents/index.ts";
import type { ValeurIndicateur } from "./indicateurs.ts";

export function CartesIndicateurs({ indicateurs, devise }: { indicateurs: readonly ValeurIndicateur[]; devise: string }) {
  return (
    <div className="okavix-indicateurs">
      {indicateurs.map((ind) => (
        <div key={ind.libelle} className="okavix-card okavix-indicateur">
          <div className="okavix-indicateur-libelle">{ind.libelle}</div>
          <div className="okavix-indicateur-valeur">{ind.estMontant ? formaterMontant(ind.valeur, devise) : ind.valeur}</div>
        </div>
      ))}
    </div>
  );
}
