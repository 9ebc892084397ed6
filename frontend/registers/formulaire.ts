// Pure rules of the record form: initial values (draft, then defaults), validation on save,
// and the record handed to the save operation.
import { appliquerCalculs, estVide, nombreOuZero, type ChampDefinition, type ModuleDefinition } from "../config/index.ts";
import { verifierDateComplete } from "./dateSaisie.ts";
import type { ValeursFormulaire } from "./types.ts";

/** Default of one field for a new record: its generator, today for a date, the first option. */
export function valeurParDefaut(champ: ChampDefinition, aujourdhui: string): unknown {
  if (champ.auto) return champ.auto();
  if (champ.type === "date") return aujourdhui;
  if ((champ.type === "select" || champ.type === "statut") && champ.options?.length) return champ.options[0];
  return "";
}

/** Values of a new record: the draft, each missing or empty field taking its default. */
export function valeursNouvelleFiche(
  module: ModuleDefinition,
  brouillon: ValeursFormulaire | null,
  aujourdhui: string,
): ValeursFormulaire {
  const valeurs: ValeursFormulaire = { ...(brouillon ?? {}) };
  for (const champ of module.champs) {
    if (estVide(valeurs[champ.cle])) valeurs[champ.cle] = valeurParDefaut(champ, aujourdhui);
  }
  return valeurs;
}

/** Values of an existing record: every field (empty when missing) plus its id. */
export function valeursFicheExistante(module: ModuleDefinition, fiche: Record<string, unknown>): ValeursFormulaire {
  const valeurs: ValeursFormulaire = { id: fiche.id };
  for (const champ of module.champs) valeurs[champ.cle] = fiche[champ.cle] ?? "";
  return valeurs;
}

/** The values shown, validated and saved: the current values with computed fields refreshed. */
export function valeursRecalculees(module: ModuleDefinition, valeurs: ValeursFormulaire): ValeursFormulaire {
  return appliquerCalculs(module, valeurs);
}

/** One message per invalid field, first rule that applies; empty when the record can be saved. */
export function validerValeurs(module: ModuleDefinition, valeurs: ValeursFormulaire): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const valeur = valeurs[champ.cle];
    if (champ.obligatoire && estVide(valeur)) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » est obligatoire.`;
      continue;
    }
    if (champ.type === "date" && !estVide(valeur)) {
      const r = verifierDateComplete(String(valeur));
      if (!r.valide) erreurs[champ.cle] = r.message;
      continue;
    }
    if ((champ.type === "entier" || champ.type === "montant") && !estVide(valeur) && nombreOuZero(valeur) < 0) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » ne peut pas être négatif.`;
    }
  }
  return erreurs;
}

/** The record handed to the save operation: recomputed values, never a sample. */
export function ficheAEnregistrer(
  module: ModuleDefinition,
  valeurs: ValeursFormulaire,
  idEdite: string | null,
): Record<string, unknown> {
  const fiche: Record<string, unknown> = { ...valeursRecalculees(module, valeurs), est_exemple: false };
  if (idEdite) fiche.id = idEdite;
  else delete fiche.id;
  return fiche;
}
