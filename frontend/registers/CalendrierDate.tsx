// The calendar popover of the date input: month and year selects, ten-year jumps, the days
// of the month from Monday, and "Aujourd'hui", "Système" and "Fermer". With the keyboard, the
// focus starts on the chosen day (else today, else the 1st) and arrow keys walk the days.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useFocusDialogue } from "../commun/focusDialogue.ts";
import { aujourdhui } from "../config/index.ts";
import { ANNEE_MAX_CALENDRIER, ANNEE_MIN_CALENDRIER, JOURS_SEMAINE, MOIS, formaterDate, grilleMois, jourAtteint } from "./dateSaisie.ts";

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
  const racine = useRef<HTMLDivElement>(null);
  const jourInitial = useRef<HTMLButtonElement>(null);
  const [jourDepart] = useState(() => {
    const suffixe = `/${String(p.vue.mois).padStart(2, "0")}/${p.vue.annee}`;
    const choisi = [p.jourActif, aujourdhui()].find((d) => d?.endsWith(suffixe));
    return choisi ? Number(choisi.slice(0, 2)) : 1;
  });
  useFocusDialogue(racine, { focusInitial: jourInitial });

  // A key that leaves the shown month changes the month first, then focuses the day reached.
  const [jourAFocaliser, setJourAFocaliser] = useState<number | null>(null);
  useEffect(() => {
    if (jourAFocaliser === null) return;
    racine.current?.querySelector<HTMLButtonElement>(`[data-jour="${jourAFocaliser}"]`)?.focus();
    setJourAFocaliser(null);
  }, [jourAFocaliser, p.vue]);

  function toucheGrille(evenement: KeyboardEvent<HTMLDivElement>) {
    const jour = Number((evenement.target as HTMLElement).dataset.jour);
    if (!jour) return;
    const atteint = jourAtteint(jour, p.vue, evenement.key);
    if (!atteint) return;
    evenement.preventDefault();
    if (atteint.mois !== p.vue.mois || atteint.annee !== p.vue.annee) p.onVue({ mois: atteint.mois, annee: atteint.annee });
    setJourAFocaliser(atteint.jour);
  }

  return (
    <div
      ref={racine}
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
      <div className="okavix-calendrier-grille" onKeyDown={toucheGrille}>
        {JOURS_SEMAINE.map((j) => (
          <span key={j} className="okavix-calendrier-entete" aria-hidden="true">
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
              ref={i + 1 === jourDepart ? jourInitial : undefined}
              data-jour={i + 1}
              aria-label={`${i + 1} ${MOIS[p.vue.mois - 1].toLowerCase()} ${p.vue.annee}`}
              aria-pressed={texte === p.jourActif}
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
