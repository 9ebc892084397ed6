// Reads and writes of the module screen on the owner device (and in training mode), and what
// leaves the screen: CSV export and import, the record summary message.
import { appliquerCalculs, aujourdhui, estChampMontant, estVide, type ModuleDefinition } from "../config/index.ts";
import { db, enregistrerFiche, supprimerFiches, type FicheModule } from "../data/index.ts";
import { formaterValeurChamp, libelleResume, texteVersBase64 } from "../documents/index.ts";
import { enregistrerFichier, ouvrirWhatsApp } from "../native/index.ts";
import { lireCsvImport, nomFichierCsv, texteCsvExport, TYPE_MEDIA_CSV } from "./csv.ts";
import { trierParModification } from "./listeAffichee.ts";
import { MESSAGE_NON_APPLIQUE, type MagasinFiches } from "./magasin.ts";
import { MESSAGE_CONFLIT_SAISIE, type EnregistrerSaisie } from "./proprietesEcran.ts";

/** Records of the module in the current mode, newest change first. */
export async function chargerFiches(module: ModuleDefinition, formation: boolean): Promise<FicheModule[]> {
  const toutes = await db.tableModule(module.table).toArray();
  return trierParModification(toutes.filter((f) => (f.est_formation === true) === formation));
}

/** The form's plain save, when no other device writes these records. */
export const enregistrerSaisieDirecte: EnregistrerSaisie = async (table, fiche, _versionDeBase, utilisateur, formation) => ({
  fiche: await enregistrerFiche(table, fiche, utilisateur, formation),
});

/**
 * The device's own database: the owner device, and training mode everywhere. `enregistrerSaisie`
 * is the form's save the shell chose (the plain save by default).
 */
export function magasinLocal(
  module: Pick<ModuleDefinition, "table">,
  identifiant: string,
  formation: boolean,
  enregistrerSaisie: EnregistrerSaisie = enregistrerSaisieDirecte,
): MagasinFiches {
  return {
    async enregistrer(fiche, versionDeBase) {
      const resultat = await enregistrerSaisie(module.table, fiche, versionDeBase, identifiant, formation).catch(() => null);
      if (resultat?.conflit) return { etat: "conflit", message: MESSAGE_CONFLIT_SAISIE };
      return resultat?.fiche ? { etat: "enregistree", fiche: resultat.fiche } : { etat: "refusee", message: MESSAGE_NON_APPLIQUE };
    },
    async importer(fiche) {
      return (await enregistrerFiche(module.table, fiche, identifiant, formation)) !== null;
    },
    async supprimer(ids) {
      await supprimerFiches(module.table, ids, identifiant);
      return { supprimees: [...ids] };
    },
  };
}

/** Exports the shown list and answers the banner text. */
export async function exporterCsv(module: ModuleDefinition, fiches: readonly Record<string, unknown>[]): Promise<string> {
  const texte = texteCsvExport(module.champs, fiches);
  const resultat = await enregistrerFichier({
    nomFichier: nomFichierCsv(module.id, aujourdhui()),
    typeMime: TYPE_MEDIA_CSV,
    contenuBase64: texteVersBase64(texte),
    ouvrirApres: false,
  });
  return resultat.ok ? `${fiches.length} ligne(s) CSV exportée(s). ${resultat.message}` : resultat.message;
}

/** Values of one imported row made ready to save: computed fields, then generated ones. */
export function completerLigneImportee(module: ModuleDefinition, valeurs: Record<string, unknown>): Record<string, unknown> {
  const fiche = appliquerCalculs(module, valeurs) as Record<string, unknown>;
  for (const champ of module.champs) {
    if (champ.type !== "calcule" && champ.auto && estVide(fiche[champ.cle])) fiche[champ.cle] = champ.auto();
  }
  fiche.est_exemple = false;
  return fiche;
}

/** Imports a CSV text as new records, one save per row; answers the banner text. */
export async function importerTexteCsv(
  module: ModuleDefinition,
  texte: string,
  enregistrer: (fiche: Record<string, unknown>) => Promise<boolean>,
): Promise<string> {
  const lecture = lireCsvImport(texte, module.champs);
  if (!lecture.ok) return lecture.message;
  let n = 0;
  for (const ligne of lecture.lignes) {
    try {
      if (await enregistrer(completerLigneImportee(module, ligne))) n++;
    } catch {
      // A row whose save fails is skipped; only the count shows it.
    }
  }
  return `${n} ligne(s) importée(s) depuis le fichier CSV.`;
}

/** The record summary message: a title line, then one line per money field or non-empty value. */
export function texteRecapitulatif(
  module: ModuleDefinition,
  fiche: Record<string, unknown>,
  nomOrganisme: string,
  devise: string,
): string {
  const lignes = [`*${nomOrganisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const v = fiche[champ.cle];
    if (!estChampMontant(champ.cle, champ.type) && estVide(v)) continue;
    lignes.push(`- ${libelleResume(champ)} : ${formaterValeurChamp(champ, v, devise)}`);
  }
  return lignes.join("\n");
}

/** Opens WhatsApp with the summary and no recipient: the user chooses who receives it. */
export async function envoyerRecapitulatif(texte: string): Promise<string> {
  await ouvrirWhatsApp(texte);
  return "WhatsApp ouvert avec le récapitulatif de la fiche.";
}
