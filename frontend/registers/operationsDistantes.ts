// The module screen on a collaborator's device: records come from the registers the owner
// device published (with the browser's queued changes on top), and every change is sent to it
// as a mutation. Nothing here reads or writes the device's own database.
import { nouvelUuid } from "../commun/aleatoire.ts";
import { texteDe, type ModuleDefinition } from "../config/index.ts";
import { preparerFiche, type DemandeMutation, type FicheModule, type MuterFiche, type ResultatMutation } from "../data/index.ts";
import { texteErreur } from "../native/index.ts";
import { trierParModification } from "./listeAffichee.ts";
import { MESSAGE_CONFLIT_SAISIE } from "./proprietesEcran.ts";
import type { IssueSauvegarde, MagasinFiches } from "./magasin.ts";

export type RegistresDistants = Readonly<Record<string, readonly FicheModule[]>>;

export const MESSAGES_DISTANTS = {
  horsLigne: "Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.",
  refusEnregistrement: "Enregistrement refusé par l'appareil maître.",
  refusSuppression: "Suppression refusée par l'appareil maître.",
} as const;

/** The module's published records, training records left out, newest change first. */
export function fichesDistantes(registres: RegistresDistants, module: Pick<ModuleDefinition, "table">): FicheModule[] {
  return trierParModification((registres[module.table] ?? []).filter((f) => f.est_formation !== true));
}

/**
 * The upsert of one save: the record as the owner's write would leave it over the version the
 * form was opened on, with a new `op_uuid` (the published copy carries its last write's, and
 * reusing it would make the owner device take this change for one already applied).
 */
export function demandeEnregistrement(
  table: string,
  fiche: Record<string, unknown>,
  publiee: FicheModule | undefined,
  versionDeBase: number | null,
  maintenant: string = new Date().toISOString(),
): DemandeMutation {
  const precedente = versionDeBase === null ? undefined : ({ ...publiee, version_enregistrement: versionDeBase } as FicheModule);
  const identite = { id: texteDe(fiche.id) || nouvelUuid(), op_uuid: nouvelUuid() };
  const record = preparerFiche(precedente, fiche, identite, false, maintenant);
  return { type: "upsert", table, record, base_version: versionDeBase };
}

/** How the form acts on the owner device's answer to a save. */
export function issueEnregistrementDistant(demande: DemandeMutation, reponse: ResultatMutation): IssueSauvegarde {
  if (reponse.ok || reponse.horsLigne) {
    const fiche = (reponse.record ?? demande.record) as FicheModule;
    return { etat: "enregistree", fiche, message: reponse.message || (reponse.horsLigne ? MESSAGES_DISTANTS.horsLigne : undefined) };
  }
  // A conflict keeps the form too: the collaborator still sees what they typed while choosing.
  if (reponse.conflit) return { etat: "refusee", message: reponse.message || MESSAGE_CONFLIT_SAISIE };
  return { etat: "refusee", message: reponse.message || MESSAGES_DISTANTS.refusEnregistrement };
}

/**
 * The collaborator's store. `publiees` gives the records as shown now, to prepare an edit over
 * its published copy.
 */
export function magasinDistant(module: Pick<ModuleDefinition, "table">, muter: MuterFiche, publiees: () => readonly FicheModule[]): MagasinFiches {
  const table = module.table;
  const envoyer = async (fiche: Record<string, unknown>, versionDeBase: number | null) => {
    const id = texteDe(fiche.id);
    const publiee = id ? publiees().find((f) => f.id === id) : undefined;
    const demande = demandeEnregistrement(table, fiche, publiee, versionDeBase);
    return { demande, reponse: await muter(demande) };
  };
  return {
    async enregistrer(fiche, versionDeBase) {
      const { demande, reponse } = await envoyer(fiche, versionDeBase);
      return issueEnregistrementDistant(demande, reponse);
    },
    async importer(fiche) {
      const { reponse } = await envoyer(fiche, null);
      return reponse.ok || reponse.horsLigne === true;
    },
    async supprimer(ids) {
      const supprimees: string[] = [];
      for (const id of ids) {
        // The version shown goes with the deletion: a record changed since is not wiped, the owner
        // device answers with a conflict instead.
        const version = Number(publiees().find((f) => f.id === id)?.version_enregistrement);
        const demande: DemandeMutation = { type: "delete", table, id, ...(Number.isInteger(version) && version > 0 ? { base_version: version } : {}) };
        const reponse = await muter(demande).catch(
          (cause: unknown): ResultatMutation => ({ ok: false, message: `Suppression impossible : ${texteErreur(cause)}` }),
        );
        // Queued offline counts as done; the first refusal stops the rest of the group.
        if (!reponse.ok && !reponse.horsLigne) return { supprimees, refus: reponse.message || MESSAGES_DISTANTS.refusSuppression };
        supprimees.push(id);
      }
      return { supprimees };
    },
  };
}
