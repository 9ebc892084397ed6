// Wide list (640 px and more): selection column, the module's columns, and row actions.
import type { MouseEvent } from "react";
import { estChampMontant, type ChampDefinition, type ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import {
  ID_ENTETE,
  REMPLISSAGE_ECRAN,
  alignementEffectif,
  cleCellule,
  formaterMontant,
  formaterValeurChamp,
  type AlignementEffectif,
  type ReglagesAlignement,
} from "../documents/index.ts";
import { useRenduProgressif } from "./affichageProgressif.ts";
import { BadgeStatut } from "./Badge.tsx";
import { LigneSentinelle } from "./LigneSentinelle.tsx";
import { nomsControlesLigne } from "./presentationListe.ts";
import type { SensTri } from "../config/index.ts";
import type { CibleAlignement } from "./useAlignementModule.ts";

/** What both lists take from the module screen. */
export interface ProprietesListe {
  module: ModuleDefinition;
  fiches: readonly FicheModule[];
  devise: string;
  /** Rows rendered at once (enough to restore a saved scroll position). */
  lignesMinimales?: number;
  /**
   * The search, filter and sort: rendering starts again from the first slice when they change,
   * not when the same list is reloaded (a refresh must not pull a scrolled list back up).
   */
  cleCriteres: string;
  selection: ReadonlySet<string>;
  colonneTri: string | null;
  sensTri: SensTri;
  onTri: (cle: string) => void;
  onSelection: (id: string) => void;
  onToutSelectionner: () => void;
  onOuvrir: (fiche: FicheModule) => void;
}

/** The alignment settings the wide list is drawn with, and the targeting of alignment mode. */
export interface AlignementListe {
  reglages: ReglagesAlignement;
  /** Alignment mode: a click targets instead of sorting or nothing. */
  actif: boolean;
  cible: CibleAlignement | null;
  onEntete: (champ: ChampDefinition) => void;
  onCellule: (idLigne: string, champ: ChampDefinition, numeroLigne: number) => void;
}

export interface ProprietesListeLarge extends ProprietesListe {
  peutEcrire: boolean;
  onModifier: (fiche: FicheModule) => void;
  alignement: AlignementListe;
}

const VERTICAL_CSS = { top: "top", middle: "middle", bottom: "bottom" } as const;

function style(al: AlignementEffectif) {
  return { textAlign: al.h, verticalAlign: VERTICAL_CSS[al.v], padding: REMPLISSAGE_ECRAN[al.pad] };
}

/** The second click of a double click: it belongs to the double click, not to a sort. */
const secondClic = (e: MouseEvent) => e.detail > 1;

export function ListeLarge(p: ProprietesListeLarge) {
  const colonnes = p.module.colonnes.slice(0, 6).map((cle) => p.module.champs.find((c) => c.cle === cle)!).filter(Boolean);
  const { limite, sentinelle } = useRenduProgressif(p.fiches.length, p.cleCriteres, p.lignesMinimales);
  const toutesSelectionnees = p.fiches.length > 0 && p.fiches.every((f) => p.selection.has(f.id));
  const { reglages, actif, cible } = p.alignement;
  const estCible = (idLigne: string, cle: string) => cible !== null && cible.idLigne === idLigne && cible.cle === cle;
  return (
    <div className="okavix-table-defilement">
      <table
        className={actif ? "okavix-table okavix-liste-large okavix-mode-alignement" : "okavix-table okavix-liste-large"}
        data-testid={`liste-${p.module.id}`}
      >
        <thead>
          <tr>
            <th className="okavix-col-selection">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={toutesSelectionnees}
                onChange={p.onToutSelectionner}
              />
            </th>
            {colonnes.map((c) => (
              <th
                key={c.cle}
                data-col-key={c.cle}
                className={estCible(ID_ENTETE, c.cle) ? "okavix-cible-alignement" : undefined}
                title={actif ? "Cliquer pour aligner cette colonne" : "Cliquer pour trier (double-clic pour aligner)"}
                style={style(alignementEffectif(reglages, ID_ENTETE, c))}
                aria-sort={p.colonneTri === c.cle ? (p.sensTri === "asc" ? "ascending" : "descending") : undefined}
              >
                <button
                  type="button"
                  className="okavix-entete-tri"
                  onClick={(e) => {
                    if (actif) p.alignement.onEntete(c);
                    else if (!secondClic(e)) p.onTri(c.cle);
                  }}
                  onDoubleClick={() => p.alignement.onEntete(c)}
                >
                  {c.libelle}
                  {/* The marker may go to the next line, so it never widens the column. */}
                  {p.colonneTri === c.cle && (
                    <>
                      {" "}
                      <span className="okavix-marque-tri">{p.sensTri === "asc" ? "[A-Z]" : "[Z-A]"}</span>
                    </>
                  )}
                </button>
              </th>
            ))}
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {p.fiches.slice(0, limite).map((fiche, index) => {
            const noms = nomsControlesLigne(fiche);
            return (
              <tr key={fiche.id} className={p.selection.has(fiche.id) ? "selectionnee" : undefined}>
                <td className="okavix-col-selection">
                  <input
                    type="checkbox"
                    aria-label={noms.selectionner}
                    checked={p.selection.has(fiche.id)}
                    onChange={() => p.onSelection(fiche.id)}
                  />
                </td>
                {colonnes.map((c, i) => {
                  const al = alignementEffectif(reglages, fiche.id, c);
                  const classes = [estChampMontant(c.cle, c.type) ? "okavix-cellule-montant" : "", estCible(fiche.id, c.cle) ? "okavix-cible-alignement" : ""];
                  return (
                    <td
                      key={c.cle}
                      data-cell-key={cleCellule(fiche.id, c.cle)}
                      data-align-h={al.h}
                      data-align-v={al.v}
                      data-align-pad={al.pad}
                      className={classes.filter(Boolean).join(" ") || undefined}
                      style={style(al)}
                      onClick={actif ? () => p.alignement.onCellule(fiche.id, c, index + 1) : undefined}
                      onDoubleClick={() => p.alignement.onCellule(fiche.id, c, index + 1)}
                    >
                      {i === 0 && fiche.est_exemple && <span className="okavix-badge gris okavix-badge-exemple">EXEMPLE</span>}
                      {c.type === "statut" ? (
                        <BadgeStatut statut={fiche[c.cle]} />
                      ) : estChampMontant(c.cle, c.type) ? (
                        formaterMontant(fiche[c.cle], p.devise)
                      ) : (
                        texteCellule(formaterValeurChamp(c, fiche[c.cle], p.devise))
                      )}
                    </td>
                  );
                })}
                <td className="okavix-col-actions">
                  <button type="button" className="okavix-btn" aria-label={noms.ouvrir} onClick={() => p.onOuvrir(fiche)}>
                    Ouvrir
                  </button>
                  {p.peutEcrire && (
                    <button
                      type="button"
                      className="okavix-btn"
                      data-testid={`modifier-ligne-${p.module.id}`}
                      aria-label={noms.modifier}
                      title="Modifier"
                      onClick={() => p.onModifier(fiche)}
                    >
                      <img className="okavix-icone" src="icones/crayon.svg" alt="" width={16} height={16} />
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
          {limite < p.fiches.length && <LigneSentinelle sentinelle={sentinelle} colonnes={colonnes.length + 2} />}
        </tbody>
      </table>
    </div>
  );
}

/** An empty value shows nothing in the list. */
function texteCellule(affichage: string): string {
  return affichage === "—" ? "" : affichage;
}
