/**
 * Which folder of the front end may import which, from the bottom up:
 *
 *   config                        identity, module catalogue, build configuration
 *   commun                        pieces every layer may use: logo, icon, modal frame, storage, identifiers
 *   data                          local database, record operations, journal, organisation identity
 *   native, access, documents     host bridge; accounts and roles; text helpers and documents
 *   backup                        encrypted backup and restore
 *   parametres, journal, collab   settings screen; audit journal screen; team screen, synchronisation, colleague's browser
 *   registers                     module screens
 *   training                      training course, evaluations, certificates and diploma
 *   updates                       update check, verified install flow, updates screen, reminder
 *   help                          help screen and the A4 guide
 *   shell                         root component, navigation, dashboard; mounts the screens
 *
 * A folder imports only what its row of the table names, and the table has no cycle. `config`
 * reads nothing of ours except the build configuration shared with the host (the repository's
 * config/ folder); `commun` reads the configuration only. Files directly in frontend/ (entry
 * point, build and test set-up) may import anything. A new folder is refused until it has a row.
 * architecture.test.ts checks every import of every source file against the table.
 */
import { posix } from "node:path";

export const DEPENDANCES_PERMISES: Readonly<Record<string, readonly string[]>> = {
  config: [],
  commun: ["config"],
  data: ["config", "commun"],
  native: ["config", "commun"],
  access: ["config", "commun", "data"],
  documents: ["config", "commun", "data", "native"],
  backup: ["config", "commun", "data", "native"],
  registers: ["config", "commun", "data", "native", "documents", "access"],
  parametres: ["config", "commun", "data", "native", "documents", "access", "backup"],
  journal: ["config", "commun", "data", "native", "documents", "access"],
  training: ["config", "commun", "data", "native", "documents", "access"],
  collab: ["config", "commun", "data", "native", "documents", "access"],
  updates: ["config", "commun", "data", "native"],
  help: ["config", "commun", "documents"],
  shell: ["config", "commun", "data", "native", "documents", "access", "registers", "backup", "parametres", "journal", "collab", "training", "updates", "help"],
  bench: ["config", "commun", "data", "native", "documents", "access", "registers", "backup"],
  scripts: ["config"],
};

/** Files directly in frontend/. */
export const RACINE = "(racine)";
/** Anything outside frontend/. */
export const HORS_FRONTEND = "(hors frontend)";
/** The one place outside frontend/ that the configuration folder may read. */
const CONFIGURATION_PARTAGEE = "../config/";

/** The folder of a file given relative to frontend/ ("shell/App.tsx" → "shell"). */
export function dossierDe(fichier: string): string {
  const parties = posix.normalize(fichier).split("/");
  if (parties[0] === "..") return HORS_FRONTEND;
  return parties.length > 1 ? parties[0] : RACINE;
}

/**
 * Why `fichier` (relative to frontend/) may not import `specificateur`, or null when it may.
 * Package imports are always allowed.
 */
export function refusImport(fichier: string, specificateur: string): string | null {
  if (!specificateur.startsWith(".") && !specificateur.startsWith("/")) return null;
  const source = dossierDe(fichier);
  const cible = specificateur.startsWith("/")
    ? posix.normalize(specificateur.slice(1))
    : posix.normalize(posix.join(posix.dirname(fichier), specificateur));
  const dossierCible = dossierDe(cible);
  if (source === RACINE || dossierCible === source) return null;
  if (dossierCible === HORS_FRONTEND) {
    return source === "config" && cible.startsWith(CONFIGURATION_PARTAGEE)
      ? null
      : `${fichier} reaches outside frontend/ (${specificateur}); only config/ may read the shared build configuration`;
  }
  const permis = DEPENDANCES_PERMISES[source];
  if (!permis) return `${fichier}: the folder "${source}" has no place in the import directions of frontend/architecture.ts`;
  if (dossierCible !== RACINE && permis.includes(dossierCible)) return null;
  return `${fichier} imports ${specificateur}: "${source}" may import only ${permis.length ? permis.join(", ") : "nothing of ours"}`;
}
