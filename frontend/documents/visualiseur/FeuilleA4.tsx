// One page of a document drawn as a proportional A4 sheet (794 × 1123 px, or swapped).
import type { CSSProperties } from "react";
import { geometrie } from "../a4/geometrie.ts";
import { titreSuite } from "../a4/mise-en-page/hauteurs.ts";
import { sectionDuMorceau } from "../a4/mise-en-page/pages.ts";
import { remplissageCellulePt } from "../a4/pdf/tableau.ts";
import {
  TEXTE_SIGNATURE_IMPORTEE,
  TEXTE_SIGNATURE_MANUSCRITE,
  alignementCorps,
  alignementEntete,
  alignementTotaux,
  fonctionSignataire,
  formatA4,
  imagesSignature,
  lignesEnteteDroite,
  lignesOrganisme,
  logoAffiche,
  nomSignataire,
  texteBasDePage,
  taillePoliceTableau,
  texteFaitA,
  titreEnMajuscules,
} from "../a4/regles.ts";
import type { AlignementCellule, AlignementHorizontal, Densite, OptionsDocument, Orientation } from "../a4/types.ts";
import { texteSousTitre, type PageVisualiseur } from "./pagination.ts";

export { texteSousTitre };

interface Props {
  options: OptionsDocument & { orientation: Orientation };
  page: PageVisualiseur;
  totalPages: number;
}

/** CSS pixels per PDF point: the sheet is the page at 96 dpi. */
const PX_PAR_PT = 96 / 72;

/** The cell as the PDF pads it, so a sheet holds the rows its page holds. */
function styleCellule(h: AlignementHorizontal, alignement: AlignementCellule | undefined, densite: Densite, orientation: Orientation): CSSProperties {
  const { horizontal, vertical } = remplissageCellulePt(alignement?.pad ?? densite, orientation);
  return {
    textAlign: h,
    verticalAlign: alignement?.v ?? "middle",
    padding: `${vertical * PX_PAR_PT}px ${horizontal * PX_PAR_PT}px`,
  };
}

function ligneComplete(ligne: readonly string[] | undefined, nb: number): string[] {
  return Array.from({ length: nb }, (_, i) => ligne?.[i] ?? "");
}

function Entete({ options }: { options: OptionsDocument }) {
  const logo = logoAffiche(options.structure);
  return (
    <header className="okavix-a4-entete" data-testid="doc-a4-header-3col">
      <div className="okavix-a4-organisme">
        {lignesOrganisme(options.structure).map((ligne, i) => (
          <div key={i}>{ligne}</div>
        ))}
      </div>
      <div className="okavix-a4-logo">{logo && <img src={logo} alt="Logo entreprise" />}</div>
      <div className="okavix-a4-mentions">
        {lignesEnteteDroite(options).map((ligne, i) => (
          <div key={i}>{ligne}</div>
        ))}
        <div>Format : {formatA4(options.orientation)}</div>
      </div>
    </header>
  );
}

function Paires({ options, page }: { options: OptionsDocument; page: PageVisualiseur }) {
  const paires = (options.pairesFiche ?? []).slice(...page.paires);
  if (paires.length === 0) return null;
  return (
    <section
      className="okavix-a4-paires"
      data-testid="doc-a4-fiche-structuree"
      style={{ gridTemplateColumns: `repeat(${geometrie(options.orientation).pairesParLigne}, minmax(0, 1fr))` }}
    >
      {paires.map((p, i) => (
        <div key={i} className={`okavix-a4-paire${p.estMontant ? " montant" : ""}${p.pleineLargeur ? " pleine" : ""}`}>
          <div className="okavix-a4-paire-libelle">{p.libelle}</div>
          <div className="okavix-a4-paire-valeur" style={p.taillePoliceValeur ? { fontSize: `${p.taillePoliceValeur * PX_PAR_PT}px` } : undefined}>
            {p.valeur}
          </div>
        </div>
      ))}
    </section>
  );
}

function Tableau({ options, page }: { options: OptionsDocument & { orientation: Orientation }; page: PageVisualiseur }) {
  if (!page.tableau) return null;
  const nb = options.entetes.length;
  const densite = options.densiteTableau ?? "normal";
  const lignes = options.lignes.slice(page.debut, page.fin);
  const o = options.orientation;
  return (
    <table className="okavix-a4-tableau" style={{ fontSize: `${taillePoliceTableau(o, nb) * PX_PAR_PT}px` }}>
      <thead>
        <tr>
          {ligneComplete(options.entetes, nb).map((t, c) => (
            <th key={c} style={styleCellule(alignementEntete(options, c), options.alignementsEntetes?.[c], densite, o)}>
              {t}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {lignes.map((ligne, i) => {
          const l = page.debut + i;
          return (
            <tr key={l}>
              {ligneComplete(ligne, nb).map((t, c) => (
                <td key={c} style={styleCellule(alignementCorps(options, l, c), options.alignementsCellules?.[l]?.[c], densite, o)}>
                  {t}
                </td>
              ))}
            </tr>
          );
        })}
        {page.totaux && options.ligneTotaux && (
          <tr className="okavix-a4-totaux">
            {ligneComplete(options.ligneTotaux, nb).map((t, c) => (
              <td key={c} style={styleCellule(alignementTotaux(options, c), undefined, densite, o)}>
                {t}
              </td>
            ))}
          </tr>
        )}
      </tbody>
    </table>
  );
}

function Sections({ options, page }: { options: OptionsDocument; page: PageVisualiseur }) {
  return (
    <>
      {page.sections.map((morceau) => {
        const s = sectionDuMorceau(options.sections![morceau.indice]!, morceau);
        const points = s.points ?? [];
        return (
          <section key={morceau.indice} className={`okavix-a4-section${s.encadre ? ` ${s.encadre}` : ""}`}>
            <h3>{s.titre}</h3>
            {s.paragraphes.map((p, j) => (
              <p key={j}>{p}</p>
            ))}
            {points.length > 0 && (
              <ul>
                {points.map((p, j) => (
                  <li key={j}>{p}</li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </>
  );
}

function Signature({ options }: { options: OptionsDocument }) {
  const s = options.structure;
  const { signature, cachet } = imagesSignature(s);
  const nom = nomSignataire(s);
  return (
    <section className="okavix-a4-signature" data-testid="doc-a4-signature">
      <div className="okavix-a4-fait-a">{texteFaitA(s, options.dateDocument)}</div>
      <div className="okavix-a4-fonction">{fonctionSignataire(s)}</div>
      {signature || cachet ? (
        <>
          <div className="okavix-a4-images">
            {signature && <img className="signature" src={signature} alt="Signature" />}
            {cachet && <img className="cachet" src={cachet} alt="Cachet" />}
          </div>
          <div className="okavix-a4-importee">{TEXTE_SIGNATURE_IMPORTEE}</div>
        </>
      ) : (
        <div className="okavix-a4-manuscrite">{TEXTE_SIGNATURE_MANUSCRITE}</div>
      )}
      {nom && <div className="okavix-a4-nom">{nom}</div>}
    </section>
  );
}

export function FeuilleA4({ options, page, totalPages }: Props) {
  const geo = geometrie(options.orientation);
  return (
    <article
      className="okavix-a4-feuille"
      data-testid="apercu-feuille-a4"
      data-orientation={options.orientation}
      style={{ width: geo.largeurFeuillePx, minHeight: geo.hauteurFeuillePx }}
    >
      {page.entete && (
        <>
          <div className="okavix-a4-bandeau" />
          <Entete options={options} />
          <h2 className="okavix-a4-titre">{titreEnMajuscules(options.titre)}</h2>
          <p className="okavix-a4-sous-titre">{texteSousTitre(options)}</p>
        </>
      )}
      <Paires options={options} page={page} />
      <Tableau options={options} page={page} />
      <Sections options={options} page={page} />
      {page.signature && <Signature options={options} />}
      {page.suites.map((suite, i) => (
        <section key={i} className="okavix-a4-section okavix-a4-suite">
          <h3>{titreSuite(suite)}</h3>
          <p>{suite.texte}</p>
        </section>
      ))}
      <footer className="okavix-a4-pied">
        <span>{options.structure.nomOrganisme}</span>
        <span>{texteBasDePage(options.orientation, page.numero, totalPages)}</span>
      </footer>
    </article>
  );
}
