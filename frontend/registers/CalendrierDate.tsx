// The calendar popover of the date input: month and year selects, ten-year jumps, the days
// of the month from Monday, and "Aujourd'hui", "Système" and "Fermer".
import { aujourdhui } from "../config/index.ts";
import { ANNEE_MAX_CALENDRIER, ANNEE_MIN_CALENDRIER, JOURS_SEMAINE, MOIS, formaterDate, grilleMois } from "./dateSaisie.ts";

export interface MoisAffiche {
  mois: number;
  annee: number;
}

const ANNEES = Array.from({ length: ANNEE_MAX_CALENDRIER - ANNEE_MIN_CALENDRIER + 1 }, (_, i) => ANNEE_MIN_CALENDRIER + i);

export interface ProprietesCalendrier {
  cle: string;
  libelle: string;
  vue: MoisAffiche;
  /** Opens leftwards, for a field near the right edge. */
  aDroite: boolean;
  /** The valid date of the field, marked in the grid. */
  jourActif: string | null;
  onVue: (vue: MoisAffiche) => void;
  onChoisir: (date: string) => void;
  /** The browser's own date picker. */
  onSysteme: () => void;
  onFermer: () => void;
}

export function CalendrierDate(p: ProprietesCalendrier) {
  const { decalage, jours } = grilleMois(p.vue.mois, p.vue.annee);
  return (
    <div
      className={`okavix-calendrier${p.aDroite ? " a-droite" : ""}`}
      role="dialog"
      aria-label={`Calendrier ${p.libelle}`}
      data-testid={`calendrier-popover-${p.cle}`}
    >
      <div className="okavix-calendrier-haut">
        <button
          type="button"
          className="okavix-btn"
          title="Reculer de 10 ans"
          data-testid={`cal-decennie-moins-${p.cle}`}
          onClick={() => p.onVue({ ...p.vue, annee: Math.max(ANNEE_MIN_CALENDRIER, p.vue.annee - 10) })}
        >
          -10a
        </button>
        <select
          aria-label="Mois"
          data-testid={`cal-mois-${p.cle}`}
          value={p.vue.mois}
          onChange={(e) => p.onVue({ ...p.vue, mois: Number(e.target.value) })}
        >
          {MOIS.map((m, i) => (
            <option key={m} value={i + 1}>
              {m}
            </option>
          ))}
        </select>
        <select
          aria-label="Année"
          data-testid={`cal-annee-${p.cle}`}
          value={p.vue.annee}
          onChange={(e) => p.onVue({ ...p.vue, annee: Number(e.target.value) })}
        >
          {ANNEES.map((a) => (
            <option key={a} value={a}>
              {a}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="okavix-btn"
          title="Avancer de 10 ans"
          data-testid={`cal-decennie-plus-${p.cle}`}
          onClick={() => p.onVue({ ...p.vue, annee: Math.min(ANNEE_MAX_CALENDRIER, p.vue.annee + 10) })}
        >
          +10a
        </button>
      </div>
      <div className="okavix-calendrier-grille">
        {JOURS_SEMAINE.map((j) => (
          <span key={j} className="okavix-calendrier-entete">
            {j}
          </span>
        ))}
        {Array.from({ length: decalage }, (_, i) => (
          <span key={`vide-${i}`} />
        ))}
        {Array.from({ length: jours }, (_, i) => {
          const texte = formaterDate(i + 1, p.vue.mois, p.vue.annee);
          return (
            <button
              type="button"
              key={texte}
              className={`okavix-calendrier-jour${texte === p.jourActif ? " actif" : ""}`}
              onClick={() => p.onChoisir(texte)}
            >
              {i + 1}
            </button>
          );
        })}
      </div>
      <div className="okavix-calendrier-pied">
        <button
          type="button"
          className="okavix-btn"
          onClick={() => p.onChoisir(aujourdhui())}
        >
          Aujourd'hui
        </button>
        <button
          type="button"
          className="okavix-btn"
          title="Sélecteur système"
          onClick={p.onSysteme}
        >
          Système
        </button>
        <button type="button" className="okavix-btn" onClick={p.onFermer}>
          Fermer
        </button>
      </div>
    </div>
  );
}
