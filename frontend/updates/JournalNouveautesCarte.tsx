/** The changelog card: filter tabs by category, one collapsible block per version (the first open). */
import { useState } from "react";
import { APPLICATION } from "../config/index.ts";
import { FILTRES_CHANGEMENTS, identifiantFiltre, JOURNAL_NOUVEAUTES, versionsFiltrees, type CategorieChangement, type FiltreChangements } from "./journalNouveautes.ts";

const BADGE_CATEGORIE: Record<CategorieChangement, string> = {
  Nouveautés: "okavix-badge okavix-badge-vert",
  Améliorations: "okavix-badge",
  Corrections: "okavix-badge okavix-badge-orange",
};

export function JournalNouveautesCarte() {
  const [filtre, setFiltre] = useState<FiltreChangements>("Tout");
  const premiere = JOURNAL_NOUVEAUTES[0]?.version;
  return (
    <section className="okavix-card okavix-maj-carte" data-testid="journal-nouveautes">
      <h2 className="okavix-section-titre">Journal des nouveautés (consultable sans Internet)</h2>
      <div className="okavix-maj-filtres" role="tablist" aria-label="Catégories de changements">
        {FILTRES_CHANGEMENTS.map((f) => (
          <button
            key={f}
            type="button"
            role="tab"
            aria-selected={filtre === f}
            className={`okavix-btn${filtre === f ? " okavix-actif" : ""}`}
            onClick={() => setFiltre(f)}
            data-testid={identifiantFiltre(f)}
          >
            {f}
          </button>
        ))}
      </div>
      {versionsFiltrees(JOURNAL_NOUVEAUTES, filtre).map((v) => {
        const actuelle = v.version === premiere;
        // The newest entry always names the running version.
        const version = actuelle ? APPLICATION.version : v.version;
        const n = v.changements.length;
        return (
          <details key={v.version} className="okavix-maj-version" open={actuelle} data-testid={`bloc-version-${version}`}>
            <summary>
              <span>
                Version {version} — {v.date}
                {actuelle ? " (Version actuelle)" : ""}
              </span>
              <span className={`okavix-badge ${actuelle ? "okavix-badge-vert" : "okavix-badge-gris"}`}>
                {n} {n > 1 ? "points" : "point"}
              </span>
            </summary>
            <p className="okavix-texte-attenue">{v.resume}</p>
            <ul className="okavix-maj-changements">
              {v.changements.map((c) => (
                <li key={c.texte}>
                  <span className={BADGE_CATEGORIE[c.categorie]}>{c.categorie}</span> {c.texte}
                </li>
              ))}
            </ul>
          </details>
        );
      })}
    </section>
  );
}
