/**
 * The dashboard's synthesis report: per module its record count and key indicators, composed as
 * an A4 document. Training records are left out; indicators skip samples when real records exist.
 */
import { APPLICATION, MODULES, aujourdhui, type ModuleDefinition } from "../config/index.ts";
import { db, type FicheModule } from "../data/index.ts";
import type { Structure } from "../data/structure.ts";
import { formaterMontant, type OptionsDocument } from "../documents/index.ts";
import { valeursIndicateurs } from "../registers/indicateurs.ts";

export const NOM_BASE_SYNTHESE = `Synthese-${APPLICATION.prefixeHwid.toLowerCase()}`;

export type FichesParModule = Readonly<Record<string, readonly FicheModule[]>>;

/** Every record of every module but the training ones. */
export async function chargerFichesSynthese(modules: readonly ModuleDefinition[] = MODULES): Promise<FichesParModule> {
  const fiches: Record<string, FicheModule[]> = {};
  for (const module of modules) {
    fiches[module.id] = await db.tableModule(module.table).filter((f) => f.est_formation !== true).toArray();
  }
  return fiches;
}

function texteIndicateurs(module: ModuleDefinition, fiches: readonly FicheModule[], devise: string): string {
  const valeurs = valeursIndicateurs(module, fiches);
  if (valeurs.length === 0) return "—";
  return valeurs.map((v) => `${v.libelle} : ${v.estMontant ? formaterMontant(v.valeur, devise) : String(v.valeur)}`).join(" · ");
}

export function composerSynthese(
  modules: readonly ModuleDefinition[],
  fiches: FichesParModule,
  structure: Structure,
  collaborateur: boolean,
  date: string = aujourdhui(),
): OptionsDocument {
  const nombre = (module: ModuleDefinition) => (fiches[module.id] ?? []).filter((f) => f.est_formation !== true).length;
  const total = modules.reduce((somme, module) => somme + nombre(module), 0);
  const paire = (libelle: string, valeur: string) => ({ libelle, valeur, estMontant: false, pleineLargeur: false });
  return {
    titre: `Rapport de synthèse — ${structure.nomOrganisme}`,
    sousTitre: `${APPLICATION.nom} (v${APPLICATION.version})`,
    reference: `SYN-${APPLICATION.prefixeHwid}`,
    dateDocument: date,
    structure,
    pairesFiche: [
      paire("Entreprise / Structure", structure.nomOrganisme),
      paire("Appareil", collaborateur ? "Équipe Wi-Fi" : "Local"),
      paire("Total enregistrements", `${total} dossier(s)`),
    ],
    entetes: ["Module métier", "Objet géré", "Dossiers", "Indicateurs clés"],
    alignements: ["left", "left", "right", "left"],
    lignes: modules.map((module) => [
      module.nom,
      module.objetCentral,
      String(nombre(module)),
      texteIndicateurs(module, (fiches[module.id] ?? []).filter((f) => f.est_formation !== true), structure.devise),
    ]),
    ligneTotaux: ["TOTAL GÉNÉRAL", "", String(total), ""],
    signable: true,
  };
}
