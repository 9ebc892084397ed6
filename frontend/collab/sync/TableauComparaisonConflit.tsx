/** The comparison of the conflict window: one row per field, one column per compared side, differing rows marked. */
import { lignesComparaison } from "./comparaisonConflit.ts";
import type { CoteConflit } from "./cotesConflit.ts";
import { enteteCote } from "./textesConflit.ts";

export function TableauComparaisonConflit({ table, cotes }: { table: string; cotes: readonly CoteConflit[] }) {
  const lignes = lignesComparaison(
    table,
    cotes.map((c) => c.fiche),
  );
  return (
    <div className="okavix-conflits-comparaison" tabIndex={0} role="region" aria-label="Comparaison des versions">
      <table>
        <thead>
          <tr>
            <th>Champ</th>
            {cotes.map((c, i) => (
              <th key={i}>{enteteCote(c)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {lignes.map((l) => (
            <tr key={l.cle} className={l.differe ? "okavix-conflit-differe" : undefined} data-differe={l.differe ? "oui" : undefined}>
              <td>{l.libelle}</td>
              {l.valeurs.map((v, i) => (
                <td key={i}>{v}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
