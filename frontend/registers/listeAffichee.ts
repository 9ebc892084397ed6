// The shown list of a module: status filter, accent-insensitive search over every value,
// and stable sorts whose comparison depends on the column's field type.
import { estChampMontant, nombreOuZero, texteDe, type SensTri } from "../config/index.ts";
import type { ChampRegistre, FicheRegistre } from "./types.ts";

export const FILTRE_TOUS = "TOUS";

export interface CriteresListe {
  recherche: string;
  filtreStatut: string;
  colonneTri: string | null;
  sensTri: SensTri;
}

/** Lower-case, decomposed text without combining accents, so "Médiation" matches "medi". */
export function normaliserRecherche(texte: string): string {
  return texte.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
}

function enTexte(valeur: unknown): string {
  return typeof valeur === "object" && valeur !== null ? JSON.stringify(valeur) : texteDe(valeur);
}

// Records are immutable once loaded, so their search text is computed once per object.
const cacheRecherche = new WeakMap<object, string>();

/** Every property value of the record, metadata included, joined by single spaces. */
export function texteRecherchable(fiche: Record<string, unknown>): string {
  let texte = cacheRecherche.get(fiche);
  if (texte === undefined) {
    texte = normaliserRecherche(Object.values(fiche).map(enTexte).join(" "));
    cacheRecherche.set(fiche, texte);
  }
  return texte;
}

/** Computes the search texts ahead of the first keystroke. */
export function preparerRecherche(fiches: readonly Record<string, unknown>[]): void {
  for (const fiche of fiches) texteRecherchable(fiche);
}

/** Records ordered by `modifie_le` compared as text, newest first. */
export function trierParModification<T extends Record<string, unknown>>(fiches: readonly T[]): T[] {
  return [...fiches].sort((a, b) => {
    const ma = enTexte(a.modifie_le);
    const mb = enTexte(b.modifie_le);
    return ma < mb ? 1 : ma > mb ? -1 : 0;
  });
}

/** A date "JJ/MM/AAAA" rewritten as "AAAA-MM-JJ" so that text order is date order. */
function cleDate(valeur: unknown): string {
  const texte = enTexte(valeur);
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texte);
  return m ? `${m[3]}-${m[2]}-${m[1]}` : texte;
}

const collateurFrancais = new Intl.Collator("fr");

type CleTri = number | string;

/** The sort key of one record on one column: a number, a year-month-day date or a text. */
function extracteurCle(champ: ChampRegistre | undefined, cle: string): (f: Record<string, unknown>) => CleTri {
  if (champ && (champ.type === "entier" || estChampMontant(champ.cle, champ.type))) return (f) => nombreOuZero(f[cle]);
  if (champ?.type === "date") return (f) => cleDate(f[cle]);
  return (f) => enTexte(f[cle]);
}

function comparerCles(champ: ChampRegistre | undefined): (a: CleTri, b: CleTri) => number {
  if (champ && (champ.type === "entier" || estChampMontant(champ.cle, champ.type))) return (a, b) => (a as number) - (b as number);
  if (champ?.type === "date") return (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return (a, b) => collateurFrancais.compare(a as string, b as string);
}

/**
 * Stable sort on one column (ties keep the incoming order, in both directions). Keys are
 * computed once per record, not once per comparison, so large lists sort quickly.
 */
export function trierFiches<T extends Record<string, unknown>>(
  fiches: readonly T[],
  champs: readonly ChampRegistre[],
  colonneTri: string | null,
  sensTri: SensTri,
): T[] {
  if (!colonneTri) return [...fiches];
  const champ = champs.find((c) => c.cle === colonneTri);
  const extraire = extracteurCle(champ, colonneTri);
  const comparer = comparerCles(champ);
  const signe = sensTri === "desc" ? -1 : 1;
  return fiches
    .map((fiche, rang) => ({ fiche, rang, cle: extraire(fiche) }))
    .sort((a, b) => signe * comparer(a.cle, b.cle) || a.rang - b.rang)
    .map((x) => x.fiche);
}

/** Status filter, then the accent- and case-insensitive search; the order is kept. */
export function filtrerFiches<T extends Record<string, unknown>>(
  fiches: readonly T[],
  champs: readonly ChampRegistre[],
  recherche: string,
  filtreStatut: string,
): T[] {
  let resultat = [...fiches];
  const statut = champStatut(champs);
  if (statut && filtreStatut !== FILTRE_TOUS) {
    resultat = resultat.filter((f) => enTexte(f[statut.cle]) === filtreStatut);
  }
  const texte = recherche.trim();
  if (texte !== "") {
    const aiguille = normaliserRecherche(texte);
    resultat = resultat.filter((f) => texteRecherchable(f).includes(aiguille));
  }
  return resultat;
}

/** The status field of a module (at most one). */
export function champStatut(champs: readonly ChampRegistre[]): ChampRegistre | undefined {
  return champs.find((c) => c.type === "statut");
}

/**
 * The shown list: records already ordered newest first, filtered, then sorted stably.
 * Sorting first and filtering after gives the same list (the sort is stable), which lets the
 * screen sort once per sort change and only filter on each keystroke.
 */
export function listeAffichee<T extends FicheRegistre>(
  fiches: readonly T[],
  champs: readonly ChampRegistre[],
  criteres: CriteresListe,
): T[] {
  const filtrees = filtrerFiches(fiches, champs, criteres.recherche, criteres.filtreStatut);
  return trierFiches(filtrees, champs, criteres.colonneTri, criteres.sensTri);
}

/** Header click: a new column sorts ascending, the current one flips direction. */
export function triApresClic(
  actuel: { colonneTri: string | null; sensTri: SensTri },
  cle: string,
): { colonneTri: string; sensTri: SensTri } {
  if (actuel.colonneTri === cle) return { colonneTri: cle, sensTri: actuel.sensTri === "asc" ? "desc" : "asc" };
  return { colonneTri: cle, sensTri: "asc" };
}
