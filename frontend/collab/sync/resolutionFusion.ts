/**
 * Settles a conflict on the owner's device by merging: the chosen value of each differing field
 * over the record stored now, written as the stored version + 1, with a journal entry naming
 * the merged versions (and one for each version set aside).
 */
import { db, journaliser } from "../../data/index.ts";
import { oublierConflitGarde } from "./conflitsGardes.ts";
import { cotesConflit, type CoteConflit } from "./cotesConflit.ts";
import type { ConflitSync } from "./fileConflits.ts";
import { champsFusion, ficheFusionnee, sourcesFusion, sourcesRetenues, type ChoixFusion } from "./fusionChamps.ts";
import { ecrireFicheResolue, journaliserEcartees, lireFicheEnregistree, messageResolution, verifierTableConflit, versionConflit } from "./resolutionConflit.ts";

export const MESSAGE_FICHE_CHANGEE = "La fiche a été modifiée entre-temps : vérifiez les champs puis enregistrez à nouveau la fusion.";

/** The version of the stored record the window showed, to check it is still the one stored. */
export type VersionVue = number | null;

export function versionVue(enregistree: Record<string, unknown> | null): VersionVue {
  return enregistree === null ? null : versionConflit(enregistree);
}

function nomVersion(source: CoteConflit, enregistree: Record<string, unknown> | null): string {
  const qui = source.fiche === enregistree ? "enregistree" : source.auteur || source.role;
  return `${qui}:v${versionConflit(source.fiche)}`;
}

/**
 * Stores the merge of `choix` and gives the message to show. The stored record is read again in
 * the same transaction; when it is no longer the one the choices were made on, nothing is
 * written and the error asks for the fields to be checked again.
 */
export async function fusionnerConflitProprietaire(conflit: ConflitSync, choix: ChoixFusion, vue: VersionVue, utilisateur: string): Promise<string> {
  verifierTableConflit(conflit);
  const qui = utilisateur || "proprietaire";
  await db.transaction("rw", [db.tableModule(conflit.table), db.journal, db.meta], async () => {
    const enregistree = await lireFicheEnregistree(conflit.table, conflit.id);
    if (versionVue(enregistree) !== vue) throw new Error(MESSAGE_FICHE_CHANGEE);
    const cotes = cotesConflit(conflit, enregistree);
    const sources = sourcesFusion(cotes, enregistree);
    const champs = champsFusion(conflit.table, sources);
    const retenues = [...sourcesRetenues(champs, choix)].sort((a, b) => a - b).map((i) => sources[i]);
    const fichesRetenues = new Set(retenues.map((s) => s.fiche));
    await oublierConflitGarde(conflit);
    await journaliserEcartees(qui, conflit, (version) => fichesRetenues.has(version.fiche));
    const version = await ecrireFicheResolue(conflit, ficheFusionnee(sources, champs, choix), enregistree, cotes);
    const noms = retenues.map((s) => nomVersion(s, enregistree)).join(",");
    await journaliser(qui, "CONFLIT_FUSIONNE", `${conflit.table}:${conflit.id}`, `version=${version};versions=${noms}`);
  });
  return messageResolution(conflit.id, "fusion");
}
