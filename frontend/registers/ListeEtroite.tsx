// Narrow list (under 640 px): a selection box, three chosen columns with short headers, a row
// menu and, when a money column is shown, a total row.
import { estChampMontant, nombreOuZero } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { formaterMontant, formaterValeurChamp } from "../documents/index.ts";
import { useRenduProgressif } from "./affichageProgressif.ts";
import { BadgeStatut } from "./Badge.tsx";
import { LigneSentinelle } from "./LigneSentinelle.tsx";
import type { ProprietesListe } from "./ListeLarge.tsx";
import { alignementEtroit, colonnesEtroites, enteteCourt, nomsControlesLigne } from "./presentationListe.ts";

export interface ProprietesListeEtroite extends ProprietesListe {
  onActions: (fiche: FicheModule) => void;
}

export function ListeEtroite(p: ProprietesListeEtroite) {
  const cles = colonnesEtroites(p.module.colonnes, p.module.champs);
  const colonnes = cles.map((cle) => p.module.champs.find((c) => c.cle === cle)!).filter(Boolean);
  const { limite, sentinelle } = useRenduProgressif(p.fiches.length, p.cleCriteres, p.lignesMinimales);
  const monetaires = colonnes.filter((c) => estChampMontant(c.cle, c.type));
  const toutesSelectionnees = p.fiches.length > 0 && p.fiches.every((f) => p.selection.has(f.id));
  return (
    <div className="okavix-table-defilement">
      <table className="okavix-table okavix-liste-etroite" data-testid={`liste-${p.module.id}`}>
        <thead>
          <tr>
            <th className="okavix-col-selection">
              <input type="checkbox" aria-label="Tout sélectionner" checked={toutesSelectionnees} onChange={p.onToutSelectionner} />
            </th>
            {colonnes.map((c) => (
              <th key={c.cle} data-col-key={c.cle} style={{ textAlign: alignementEtroit(c) }}>
                <button type="button" className="okavix-entete-tri" onClick={() => p.onTri(c.cle)}>
                  {enteteCourt(c)}
                  {p.colonneTri === c.cle && <span className="okavix-marque-tri">{p.sensTri === "asc" ? " ▲" : " ▼"}</span>}
                </button>
              </th>
            ))}
            <th>
              <span className="okavix-texte-lecteur">Actions</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {p.fiches.slice(0, limite).map((fiche) => (
            <tr key={fiche.id} className={p.selection.has(fiche.id) ? "selectionnee" : undefined}>
              <td className="okavix-col-selection">
                <input
                  type="checkbox"
                  aria-label={nomsControlesLigne(fiche).selectionner}
                  checked={p.selection.has(fiche.id)}
                  onChange={() => p.onSelection(fiche.id)}
                />
              </td>
              {colonnes.map((c, i) => (
                <td key={c.cle} style={{ textAlign: alignementEtroit(c) }} onClick={() => p.onOuvrir(fiche)}>
                  {i === 0 && fiche.est_exemple && (
                    <span className="okavix-tag-exemple" title="Exemple pré-rempli">
                      EX
                    </span>
                  )}
                  {c.type === "statut" ? (
                    <BadgeStatut statut={fiche[c.cle]} court />
                  ) : estChampMontant(c.cle, c.type) ? (
                    formaterMontant(fiche[c.cle], p.devise)
                  ) : (
                    formaterValeurChamp(c, fiche[c.cle], p.devise).replace(/^—$/, "")
                  )}
                </td>
              ))}
              <td className="okavix-col-menu">
                <button
                  type="button"
                  className="okavix-btn"
                  data-testid={`btn-actions-ligne-${p.module.id}`}
                  aria-label={nomsControlesLigne(fiche).actions}
                  onClick={() => p.onActions(fiche)}
                >
                  ⋮
                </button>
              </td>
            </tr>
          ))}
          {limite < p.fiches.length && <LigneSentinelle sentinelle={sentinelle} colonnes={colonnes.length + 2} />}
        </tbody>
        {monetaires.length > 0 && (
          <tfoot>
            <tr data-testid={`ligne-totaux-${p.module.id}`} className="okavix-ligne-totaux">
              <td />
              {colonnes.map((c, i) => (
                <td key={c.cle} style={{ textAlign: alignementEtroit(c) }}>
                  {i === 0
                    ? `Total (${p.fiches.length})`
                    : estChampMontant(c.cle, c.type)
                      ? formaterMontant(
                          Math.round(p.fiches.reduce((s, f) => s + nombreOuZero(f[c.cle]), 0) * 100) / 100,
                          p.devise,
                        )
                      : ""}
                </td>
              ))}
              <td />
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}
