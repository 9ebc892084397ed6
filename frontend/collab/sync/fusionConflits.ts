/**
 * Conflicts of one record join instead of replacing each other: nothing a conflict holds is
 * dropped before the user settles it. Pure functions over conflict entries.
 */
import type { ConflitSync, VersionConflit } from "./fileConflits.ts";

function instantDe(fiche: Record<string, unknown> | null | undefined): string {
  const valeur = fiche?.modifie_le;
  return typeof valeur === "string" && valeur !== "" ? valeur : "";
}

/**
 * The versions a conflict holds. An entry kept by an older version of the program lists none:
 * its distant record is the held version (and its local one too when it is this device's own
 * refused save, which has no stored copy: told by a version below the distant one).
 */
export function versionsDe(conflit: ConflitSync): VersionConflit[] {
  if (Array.isArray(conflit.versions)) return conflit.versions;
  const auteurDistant = conflit.utilisateur ?? (conflit.source === "paquet" ? "paquet" : "");
  const versions: VersionConflit[] = [];
  const local = conflit.local;
  const versionLocale = Number(local?.version_enregistrement);
  const versionDistante = Number(conflit.distant.version_enregistrement);
  if (local && conflit.source === "wifi" && conflit.utilisateur === undefined && versionLocale < versionDistante) {
    versions.push({ fiche: local, origine: "local", auteur: "", le: instantDe(local) });
    return versions;
  }
  versions.push({ fiche: conflit.distant, origine: "distant", auteur: auteurDistant, le: instantDe(conflit.distant) });
  return versions;
}

const cleVersion = (v: VersionConflit) => `${v.origine}|${v.suppression ? "suppression" : "fiche"}|${v.auteur}|${JSON.stringify(v.fiche)}`;

/**
 * `plusTard` joins `conflit`: every version either holds is kept once, and the two sides are the
 * later ones (a colleague's browser shows its latest queued edit; the owner compares the stored
 * record read again).
 */
export function fusionnerConflit(conflit: ConflitSync, plusTard: ConflitSync): ConflitSync {
  const versions = [...versionsDe(conflit)];
  const vues = new Set(versions.map(cleVersion));
  for (const version of versionsDe(plusTard)) {
    if (!vues.has(cleVersion(version))) {
      vues.add(cleVersion(version));
      versions.push(version);
    }
  }
  return { ...conflit, local: plusTard.local, distant: plusTard.distant, utilisateur: plusTard.utilisateur ?? conflit.utilisateur, versions };
}
