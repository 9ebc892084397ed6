// Typed dates "JJ/MM/AAAA": masking as the user types, the live check of partial dates,
// and the full check used on leaving the box, by the calendar and when a record is saved.
import { dateIsoVersJJMMAAAA } from "../documents/index.ts";

export const MOIS = [
  "Janvier", "Février", "Mars", "Avril", "Mai", "Juin",
  "Juillet", "Août", "Septembre", "Octobre", "Novembre", "Décembre",
] as const;
export const JOURS_SEMAINE = ["Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"] as const;
export const ANNEE_MIN_CALENDRIER = 1920;
export const ANNEE_MAX_CALENDRIER = 2050;

export const MESSAGE_DATE_OBLIGATOIRE = "La date est obligatoire (format JJ/MM/AAAA).";
export const MESSAGE_JOUR = "Le jour doit être compris entre 01 et 31.";
export const MESSAGE_MOIS = "Le mois doit être compris entre 01 et 12.";
export const MESSAGE_FORMAT = "Format attendu : JJ/MM/AAAA (ex. 20/11/2026).";
export const MESSAGE_ANNEE = "L'année doit être comprise entre 1900 et 2100.";

export type ResultatDate = { valide: true; iso: string } | { valide: false; message: string };

const deux = (n: number) => String(n).padStart(2, "0");

/** Masks typed text into the "JJ/MM/AAAA" pattern; a pasted "AAAA-MM-JJ" is turned around. */
export function masquerDate(saisie: string): string {
  const texte = saisie.trim();
  if (/^\d{4}-\d{2}-\d{2}/.test(texte)) return dateIsoVersJJMMAAAA(texte);
  const chiffres = saisie.replace(/\D/g, "").slice(0, 8);
  if (chiffres.length <= 2) return chiffres;
  if (chiffres.length <= 4) return `${chiffres.slice(0, 2)}/${chiffres.slice(2)}`;
  return `${chiffres.slice(0, 2)}/${chiffres.slice(2, 4)}/${chiffres.slice(4)}`;
}

export function jourExiste(jour: number, mois: number, annee: number): boolean {
  if (jour < 1) return false;
  return jour <= new Date(Date.UTC(annee, mois, 0)).getUTCDate();
}

/** Full check of a date text; a valid date also yields its year-month-day form. */
export function verifierDateComplete(texte: string): ResultatDate {
  const t = texte.trim();
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(t);
  if (!m) return { valide: false, message: MESSAGE_FORMAT };
  const [jour, mois, annee] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mois < 1 || mois > 12) return { valide: false, message: MESSAGE_MOIS };
  if (annee < 1900 || annee > 2100) return { valide: false, message: MESSAGE_ANNEE };
  if (!jourExiste(jour, mois, annee)) return { valide: false, message: `La date ${t} n'existe pas dans le calendrier.` };
  return { valide: true, iso: `${m[3]}-${m[2]}-${m[1]}` };
}

/** Check while typing: partial dates are only checked on what has been typed so far. */
export function verifierDateEnDirect(texte: string, obligatoire: boolean): string | null {
  if (texte.trim() === "") return obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null;
  const chiffres = texte.replace(/\D/g, "");
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return MESSAGE_JOUR;
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return MESSAGE_MOIS;
  }
  if (texte.length === 10) {
    const r = verifierDateComplete(texte);
    return r.valide ? null : r.message;
  }
  return null;
}

/** Check on leaving the box: empty gives the required message, anything else the full check. */
export function verifierDateSortie(texte: string, obligatoire: boolean): string | null {
  if (texte.trim() === "") return obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null;
  const r = verifierDateComplete(texte);
  return r.valide ? null : r.message;
}

/** Segment [start, end) of the day, month or year under the caret. */
export function segmentSousCurseur(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}

export function formaterDate(jour: number, mois: number, annee: number): string {
  return `${deux(jour)}/${deux(mois)}/${annee}`;
}

/** Blank cells before the 1st (weeks start on Monday) and the number of days of the month. */
export function grilleMois(mois: number, annee: number): { decalage: number; jours: number } {
  const premier = new Date(annee, mois - 1, 1).getDay(); // 0 = Sunday
  return { decalage: (premier + 6) % 7, jours: new Date(annee, mois, 0).getDate() };
}

/** Arrow keys move a day or a week, Page keys a month, Home and End to the ends of the week. */
const DEPLACEMENTS_JOURS: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };

/**
 * The calendar day reached from `jour` of the shown month by a key, as the month to show and the
 * day to focus; null for a key the grid does not use. Stays within the calendar's years.
 */
export function jourAtteint(jour: number, vue: { mois: number; annee: number }, touche: string): { mois: number; annee: number; jour: number } | null {
  let date: Date;
  if (touche in DEPLACEMENTS_JOURS) {
    date = new Date(vue.annee, vue.mois - 1, jour + DEPLACEMENTS_JOURS[touche]);
  } else if (touche === "PageUp" || touche === "PageDown") {
    const cible = new Date(vue.annee, vue.mois - 1 + (touche === "PageUp" ? -1 : 1), 1);
    const dernier = new Date(cible.getFullYear(), cible.getMonth() + 1, 0).getDate();
    date = new Date(cible.getFullYear(), cible.getMonth(), Math.min(jour, dernier));
  } else if (touche === "Home" || touche === "End") {
    const jourSemaine = (new Date(vue.annee, vue.mois - 1, jour).getDay() + 6) % 7;
    const { jours } = grilleMois(vue.mois, vue.annee);
    date = new Date(vue.annee, vue.mois - 1, touche === "Home" ? Math.max(1, jour - jourSemaine) : Math.min(jours, jour + 6 - jourSemaine));
  } else {
    return null;
  }
  if (date.getFullYear() < ANNEE_MIN_CALENDRIER || date.getFullYear() > ANNEE_MAX_CALENDRIER) return null;
  return { mois: date.getMonth() + 1, annee: date.getFullYear(), jour: date.getDate() };
}
