/**
 * A deletion from another device that meets a record held here. Versions decide, never the two
 * devices' clocks: a deletion that removed the version held here (or a later one) applies; one
 * that removed an older version met an edit made without knowledge of it, and so does one that
 * does not say which version it removed while the record here has changed since its creation.
 * Such a deletion becomes a conflict: the record stays until the user chooses. Pure.
 */
import type { ConflitSync, SourceConflit, VersionConflit } from "./fileConflits.ts";

function versionDe(valeur: unknown): number {
  const version = Number(valeur);
  return Number.isInteger(version) && version > 0 ? version : 0;
}

/** True when the deletion may remove `locale` without asking. */
export function suppressionApplicable(versionSupprimee: unknown, locale: Record<string, unknown>): boolean {
  const connue = versionDe(versionSupprimee);
  const versionLocale = versionDe(locale.version_enregistrement);
  if (connue > 0) return versionLocale <= connue;
  // Without the removed version, only a record never changed since its creation is surely the one removed.
  return versionLocale <= 1;
}

/** The deletion as a version a conflict holds: who deleted, when, and which version it removed when known. */
export function versionSuppression(id: string, auteur: string, le: string, versionSupprimee: unknown): VersionConflit {
  const version = versionDe(versionSupprimee);
  return { fiche: { id, ...(version > 0 ? { version_enregistrement: version } : {}) }, origine: "distant", auteur, le, suppression: true };
}

/** The conflict of a deletion that meets `locale`, the record as stored here (null when deleted here too). */
export function conflitSuppression(
  table: string,
  id: string,
  locale: Record<string, unknown> | null,
  suppression: VersionConflit,
  source: SourceConflit,
): ConflitSync {
  return {
    table,
    id,
    local: locale,
    distant: suppression.fiche,
    source,
    ...(source === "wifi" && suppression.auteur !== "" ? { utilisateur: suppression.auteur } : {}),
    versions: [suppression],
  };
}
