// The shown list of a module: status filter, accent-insensitive search over every value,
// and stable sorts whose comparison depends on the column's field type.
import type { ChampRegistre, FicheRegistre } from "./types.ts";
import { estChampMontant as estChampMonetaire, nombreOuZero as nombreDe } from "../config/index.ts";

export const FILTRE_TOUS = "TOUS";
export type SensTri = "asc" | "desc";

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
  if (valeur === null || valeur === undefined) return "";
  if (typeof valeur === "object") return JSON.stringify(valeur);
  return String(valeur);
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

/** Comparison of two records on one column, ascending. */
export function comparateurColonne(champ: ChampRegistre | undefined, cle: string) {
  if (champ && (champ.type === "entier" || estChampMonetaire(champ.cle, champ.type))) {
    return (a: Record<string, unknown>, b: Record<string, unknown>) => nombreDe(a[cle]) - nombreDe(b[cle]);
  }
  if (champ?.type === "date") {
    return (a: Record<string, unknown>, b: Record<string, unknown>) => {
      const da = cleDate(a[cle]);
      const db = cleDate(b[cle]);
      return da < db ? -1 : da > db ? 1 : 0;
    };
  }
  return (a: Record<string, unknown>, b: Record<string, unknown>) =>
    collateurFrancais.compare(enTexte(a[cle]), enTexte(b[cle]));
}

/** The status field of a module (at most one). */
export function champStatut(champs: readonly ChampRegistre[]): ChampRegistre | undefined {
  return champs.find((c) => c.type === "statut");
}

/**
 * Filters then sorts records already ordered newest first. The sort is stable, so ties
 * keep that order; "desc" reverses the comparison, not the ties.
 */
export function listeAffichee<T extends FicheRegistre>(
  fiches: readonly T[],
  champs: readonly ChampRegistre[],
  criteres: CriteresListe,
): T[] {
  let resultat = [...fiches];
  const statut = champStatut(champs);
  if (statut && criteres.filtreStatut !== FILTRE_TOUS) {
    resultat = resultat.filter((f) => enTexte(f[statut.cle]) === criteres.filtreStatut);
  }
  const recherche = criteres.recherche.trim();
  if (recherche !== "") {
    const aiguille = normaliserRecherche(recherche);
    resultat = resultat.filter((f) => texteRecherchable(f).includes(aiguille));
  }
  if (criteres.colonneTri) {
    const cle = criteres.colonneTri;
    const comparer = comparateurColonne(
      champs.find((c) => c.cle === cle),
      cle,
    );
    const signe = criteres.sensTri === "desc" ? -1 : 1;
    resultat = resultat
      .map((fiche, rang) => ({ fiche, rang }))
      .sort((a, b) => signe * comparer(a.fiche, b.fiche) || a.rang - b.rang)
      .map((x) => x.fiche);
  }
  return resultat;
}

/** Header click: a new column sorts ascending, the current one flips direction. */
export function triApresClic(
  actuel: { colonneTri: string | null; sensTri: SensTri },
  cle: string,
): { colonneTri: string; sensTri: SensTri } {
  if (actuel.colonneTri === cle) return { colonneTri: cle, sensTri: actuel.sensTri === "asc" ? "desc" : "asc" };
  return { colonneTri: cle, sensTri: "asc" };
}
