// What leaves or enters the module screen: CSV export and import, and the record summary sent
// through WhatsApp. Every outcome, failures included, ends as a banner message.
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { texteErreur } from "../native/index.ts";
import { MESSAGE_CSV_ILLISIBLE, MESSAGE_CSV_REFUS } from "./csv.ts";
import type { MagasinFiches } from "./magasin.ts";
import { envoyerRecapitulatif, exporterCsv, importerTexteCsv, texteRecapitulatif } from "./operations.ts";

export interface OptionsEchanges {
  module: ModuleDefinition;
  /** Where imported rows are saved. */
  magasin: MagasinFiches;
  peutEcrire: boolean;
  devise: string;
  nomOrganisme: string;
  signaler: (message: string) => void;
  /** After an import: reload the list and tell the shell. */
  onImporte: () => Promise<void>;
}

export function useEchangesModule(o: OptionsEchanges) {
  async function exporter(affichees: readonly FicheModule[]): Promise<void> {
    if (affichees.length === 0) return;
    try {
      o.signaler(await exporterCsv(o.module, affichees));
    } catch (cause) {
      o.signaler(`Export CSV impossible : ${texteErreur(cause)}`);
    }
  }

  async function importer(fichier: File | undefined): Promise<void> {
    if (!fichier) return;
    if (!o.peutEcrire) return o.signaler(MESSAGE_CSV_REFUS);
    let resultat: string;
    try {
      const texte = await fichier.text();
      resultat = await importerTexteCsv(o.module, texte, (fiche) => o.magasin.importer(fiche));
    } catch {
      return o.signaler(MESSAGE_CSV_ILLISIBLE);
    }
    await o.onImporte();
    o.signaler(resultat);
  }

  async function recapitulatif(fiche: FicheModule): Promise<void> {
    try {
      o.signaler(await envoyerRecapitulatif(texteRecapitulatif(o.module, fiche, o.nomOrganisme, o.devise)));
    } catch (cause) {
      o.signaler(`Ouverture de WhatsApp impossible : ${texteErreur(cause)}`);
    }
  }

  return { exporter, importer, recapitulatif };
}
