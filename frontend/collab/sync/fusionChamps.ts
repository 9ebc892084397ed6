/**
 * Merging a conflict field by field: for each field whose value differs between the record
 * stored now and the versions the conflict holds, the user keeps one value, the stored record's
 * by default; every other field is the stored record's. Pure.
 */
import { lignesComparaison, texteValeur } from "./comparaisonConflit.ts";
import type { CoteConflit } from "./cotesConflit.ts";

/** One value a field may take, with the sources (positions in `sourcesFusion`) that hold it. */
export interface OptionFusion {
  /** The first source holding it: what the choice names. */
  source: number;
  texte: string;
  sources: number[];
}

export interface ChampFusion {
  cle: string;
  libelle: string;
  options: OptionFusion[];
}

/** Field key → the source whose value is kept; a field left out keeps the first source's value. */
export type ChoixFusion = Readonly<Record<string, number>>;

/**
 * The sides whose values can be merged: the records, the one stored now first (or, for a record
 * deleted here, the first version held); a deletion holds no value.
 */
export function sourcesFusion(cotes: readonly CoteConflit[], enregistree: Record<string, unknown> | null): CoteConflit[] {
  const fiches = cotes.filter((c) => c.fiche !== null && !c.suppression);
  return [...fiches.filter((c) => c.fiche === enregistree), ...fiches.filter((c) => c.fiche !== enregistree)];
}

/** Absent and null are one value; any other is told apart by its JSON text. */
function cleValeur(valeur: unknown): string {
  return valeur === undefined || valeur === null ? "" : JSON.stringify(valeur);
}

/** The fields to choose, in the comparison's order, each with its distinct values. */
export function champsFusion(table: string, sources: readonly CoteConflit[]): ChampFusion[] {
  const lignes = lignesComparaison(
    table,
    sources.map((s) => s.fiche),
  ).filter((l) => l.differe);
  return lignes
    .map((ligne) => {
      const options: OptionFusion[] = [];
      sources.forEach((source, position) => {
        const valeur = source.fiche?.[ligne.cle];
        const meme = options.find((o) => cleValeur(sources[o.source].fiche?.[ligne.cle]) === cleValeur(valeur));
        if (meme) meme.sources.push(position);
        else options.push({ source: position, texte: texteValeur(valeur), sources: [position] });
      });
      return { cle: ligne.cle, libelle: ligne.libelle, options };
    })
    .filter((champ) => champ.options.length > 1);
}

function optionChoisie(champ: ChampFusion, choix: ChoixFusion): OptionFusion {
  const source = choix[champ.cle] ?? 0;
  return champ.options.find((o) => o.sources.includes(source)) ?? champ.options[0];
}

/** The merged record: the first source with the chosen value of each field (a value chosen absent is left out). */
export function ficheFusionnee(sources: readonly CoteConflit[], champs: readonly ChampFusion[], choix: ChoixFusion): Record<string, unknown> {
  const fusion: Record<string, unknown> = { ...sources[0]?.fiche };
  for (const champ of champs) {
    const valeur = sources[optionChoisie(champ, choix).source].fiche?.[champ.cle];
    if (valeur === undefined) delete fusion[champ.cle];
    else fusion[champ.cle] = valeur;
  }
  return fusion;
}

/**
 * The sources merged: the first one (the base of the merge), and those holding a value chosen
 * instead of the first one's; the others are set aside.
 */
export function sourcesRetenues(champs: readonly ChampFusion[], choix: ChoixFusion): Set<number> {
  const retenues = new Set([0]);
  for (const champ of champs) {
    const option = optionChoisie(champ, choix);
    if (!option.sources.includes(0)) for (const source of option.sources) retenues.add(source);
  }
  return retenues;
}
